// The one dialog template the window backends' tests share: one control of each kind, a
// hidden and a disabled button, two radio groups, and the Korean texts the fonts must show.
#pragma once

#include <vector>

#include "platform/dialog_template.h"
#include "platform/icon_image.h"

namespace ardvix::testsupport {

// Ids of the sample template.
namespace id {
inline constexpr int kExit = 1;
inline constexpr int kFind = 1000;  // the default button
inline constexpr int kLog = 1001;   // multi-line, read-only, hidden at first
inline constexpr int kHiddenButton = 1002;
inline constexpr int kList = 1005;
inline constexpr int kChange = 1006;  // disabled at first
inline constexpr int kAddress = 1017;
inline constexpr int kPassword = 1027;
inline constexpr int kMac = 1033;  // upper case
inline constexpr int kQuality = 1048;
inline constexpr int kStatic = 1050;  // first radio group: static, dynamic, third
inline constexpr int kDynamic = 1051;
inline constexpr int kThird = 1052;
inline constexpr int kOtherGroup = 1060;  // second radio group: other, other second
inline constexpr int kOtherSecond = 1061;
}  // namespace id

inline const platform::IconImage& SampleIcon() {
  static const platform::IconImage icon{32, 32, std::vector<uint32_t>(32 * 32, 0xff2060a0u)};
  return icon;
}

inline platform::DialogTemplate SampleTemplate() {
  using platform::ControlKind;
  platform::DialogTemplate t;
  t.id = 102;
  t.caption = "Sample";
  t.cx = 300;
  t.cy = 200;
  t.font_name = "굴림";
  t.font_points = 9;
  t.minimize_box = true;
  t.controls = {
      {id::kExit, ControlKind::kPushButton, "Exit", 240, 180, 50, 14},
      {id::kFind, ControlKind::kDefPushButton, "IP Find", 7, 7, 50, 14},
      {id::kHiddenButton, ControlKind::kPushButton, "Brodcast Off", 60, 7, 50, 14,
       platform::kHidden},
      {id::kChange, ControlKind::kPushButton, "IP Change", 115, 7, 50, 14, platform::kDisabled},
      {id::kList, ControlKind::kListView, "", 7, 25, 280, 60, platform::kBorder},
      {id::kLog, ControlKind::kEdit, "", 7, 25, 280, 30,
       platform::kMultiLine | platform::kReadOnly | platform::kVScroll | platform::kNoWordWrap |
           platform::kBorder | platform::kHidden},
      {-1, ControlKind::kStaticText, "IP Address", 7, 92, 50, 8},
      {id::kAddress, ControlKind::kIpAddress, "", 60, 90, 100, 15},
      {-1, ControlKind::kStaticText, "Password", 7, 112, 50, 8},
      {id::kPassword, ControlKind::kEdit, "", 60, 110, 100, 14,
       platform::kPassword | platform::kBorder},
      {-1, ControlKind::kStaticText, "Mac Address", 7, 130, 50, 8},
      {id::kMac, ControlKind::kEdit, "", 60, 128, 100, 14,
       platform::kUpperCase | platform::kCenter | platform::kBorder},
      {id::kStatic, ControlKind::kRadioButton, "Static IP Address", 170, 90, 80, 10,
       platform::kGroup},
      {id::kDynamic, ControlKind::kRadioButton, "Dynamic IP Address", 170, 102, 80, 10},
      {id::kThird, ControlKind::kRadioButton, "Third", 7, 165, 60, 10},
      {id::kOtherGroup, ControlKind::kRadioButton, "Other", 170, 114, 80, 10, platform::kGroup},
      {id::kOtherSecond, ControlKind::kRadioButton, "Other second", 90, 165, 60, 10},
      {id::kQuality, ControlKind::kDropDownList, "", 170, 128, 80, 60},
      {-1, ControlKind::kIcon, "", 260, 90, 20, 20, platform::kStyleNone, &SampleIcon()},
      {-1, ControlKind::kStaticText, "다시 선택하십시요", 7, 150, 200, 8},
  };
  return t;
}

}  // namespace ardvix::testsupport
