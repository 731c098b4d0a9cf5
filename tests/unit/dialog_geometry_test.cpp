// The stretch and anchor rule that every window backend applies to a resizable dialog.
#include <gtest/gtest.h>

#include "platform/dialog_geometry.h"
#include "platform/dialog_template.h"

namespace ardvix::platform {
namespace {

struct Case {
  const char* name;
  uint32_t style;
  int client_width, client_height;  // the template's client area is 400 x 300
  ControlBox expected;              // of a control at 10, 20, 100 x 50
};

class PlaceControlTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlaceControlTest, FollowsTheEdgesItsStyleNames) {
  const Case& c = GetParam();
  EXPECT_EQ(PlaceControl({10, 20, 100, 50}, c.style, 400, 300, c.client_width, c.client_height),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PlaceControlTest,
    ::testing::Values(
        Case{"Plain", kStyleNone, 480, 360, {10, 20, 100, 50}},
        Case{"StretchRight", kStretchRight, 480, 360, {10, 20, 180, 50}},
        Case{"StretchBottom", kStretchBottom, 480, 360, {10, 20, 100, 110}},
        Case{"StretchBoth", kStretchRight | kStretchBottom, 480, 360, {10, 20, 180, 110}},
        Case{"MoveDown", kMoveDown, 480, 360, {10, 80, 100, 50}},
        Case{"MoveDownAndStretchRight", kMoveDown | kStretchRight, 480, 360, {10, 80, 180, 50}},
        // A window smaller than its template (a small screen) moves and shrinks nothing.
        Case{"SmallerWindow",
             kStretchRight | kStretchBottom | kMoveDown,
             300,
             200,
             {10, 20, 100, 50}},
        Case{"WiderOnly", kStretchBottom | kMoveDown, 480, 250, {10, 20, 100, 50}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace ardvix::platform
