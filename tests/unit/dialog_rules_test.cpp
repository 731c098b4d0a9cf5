// Radio groups and the default button, as every window backend takes them from a template.
#include <gtest/gtest.h>

#include "platform/dialog_rules.h"
#include "platform/window.h"

namespace ardvix::platform {
namespace {

ControlTemplate Radio(int id, uint32_t style = kStyleNone) {
  return {id, ControlKind::kRadioButton, "", 0, 0, 10, 10, style, nullptr};
}
ControlTemplate Other(int id, ControlKind kind, uint32_t style = kStyleNone) {
  return {id, kind, "", 0, 0, 10, 10, style, nullptr};
}

// 0: radio (group), 1: radio, 2: label, 3: radio, 4: radio (group), 5: radio, 6: edit (group),
// 7: radio.
const std::vector<ControlTemplate> kControls = {
    Radio(10, kGroup), Radio(11), Other(-1, ControlKind::kStaticText),   Radio(12),
    Radio(20, kGroup), Radio(21), Other(30, ControlKind::kEdit, kGroup), Radio(40)};

TEST(RadioGroupMembers, RunFromOneGroupMarkToTheNext) {
  const std::vector<size_t> first = {0, 1, 3};  // a label between radios does not end a group
  EXPECT_EQ(RadioGroupMembers(kControls, 0), first);
  EXPECT_EQ(RadioGroupMembers(kControls, 3), first);
  EXPECT_EQ(RadioGroupMembers(kControls, 5), (std::vector<size_t>{4, 5}));
  // A group started by another kind of control holds the radios after it.
  EXPECT_EQ(RadioGroupMembers(kControls, 7), (std::vector<size_t>{7}));
  EXPECT_TRUE(RadioGroupMembers(kControls, 99).empty());
}

TEST(RadioGroupMembers, TheFirstControlStartsAGroupWithoutTheMark) {
  EXPECT_EQ(RadioGroupMembers({Radio(1), Radio(2), Radio(3, kGroup)}, 1),
            (std::vector<size_t>{0, 1}));
}

TEST(DefaultButtonId, TheFirstDefaultPushButtonElseOk) {
  EXPECT_EQ(
      DefaultButtonId({Other(5, ControlKind::kPushButton), Other(7, ControlKind::kDefPushButton),
                       Other(8, ControlKind::kDefPushButton)}),
      7);
  EXPECT_EQ(DefaultButtonId({Other(5, ControlKind::kPushButton)}), kIdOk);
}

}  // namespace
}  // namespace ardvix::platform
