/*
 * Builds the main window's layout once, on the first call, and returns the same static template
 * afterwards. Controls are listed in tab order. Each gives id, kind, text, position and size,
 * style bits and an optional icon. The style bits also set how a control follows a resize:
 * kMoveDown keeps its distance to the bottom edge, kStretchRight widens with the window, and
 * kStretchBottom grows downwards.
 */
#include "window/main_window_template.h"

#include "window/control_ids.h"

namespace ardvix::window {

using platform::ControlKind;
using namespace platform;  // style bits

const DialogTemplate& MainWindowTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = IDD_FINDER_DIALOG;
    d.caption = "Ardvix";
    d.cx = 355;
    d.cy = 232;
    d.font_name = "굴림";
    d.font_points = 9;
    d.minimize_box = true;
    d.shown_on_taskbar = true;
    // Grown, the list takes the extra room; what lies below it keeps its distance to the
    // bottom edge, and the status line widens with the window.
    d.resizable = true;
    d.settings_name = "main_window";
    // Every label is 8 high and has kMoveDown; all of them lie below the list (which ends at y
    // 92), so they move with the boxes they name.
    const auto label = [](const char* text, int x, int y, int cx) {
      return ControlTemplate{-1, ControlKind::kStaticText, text, x, y, cx, 8, kMoveDown, nullptr};
    };
    // Exit and Video Set share one rectangle (292, 189, 50, 14), and Video Set starts hidden, so
    // only Exit shows until it is revealed. Broadcast Off and Find CAM share another at (271, 7),
    // both hidden. The hidden log box spans the list's width over its lower part. IP Change, Ping,
    // the MAC and ID boxes, the status line and both radio buttons start disabled, and only the
    // list stretches downwards.
    d.controls = {
        {IDOK_EXIT, ControlKind::kDefPushButton, "Exit", 292, 189, 50, 14, kMoveDown, nullptr},
        {IDC_IP_FIND, ControlKind::kPushButton, "IP Find", 7, 7, 50, 14, kStyleNone, nullptr},
        {IDC_LOG, ControlKind::kEdit, "", 7, 61, 341, 32,
         kMultiLine | kReadOnly | kBorder | kVScroll | kNoWordWrap | kHidden | kStretchRight |
             kMoveDown,
         nullptr},
        {IDC_BROADCAST_OFF, ControlKind::kPushButton, "Brodcast Off", 271, 7, 50, 14, kHidden,
         nullptr},
        {IDC_DEVICE_LIST, ControlKind::kListView, "", 7, 25, 341, 67,
         kBorder | kStretchRight | kStretchBottom, nullptr},
        {IDC_IP_CHANGE, ControlKind::kPushButton, "IP Change", 152, 190, 50, 14,
         kDisabled | kMoveDown, nullptr},
        label("IP Address", 7, 120, 50),
        {IDC_IP_ADDRESS, ControlKind::kIpAddress, "", 63, 117, 100, 15, kMoveDown, nullptr},
        label("Default GateWay", 7, 142, 55),
        {IDC_GATEWAY, ControlKind::kIpAddress, "", 63, 139, 100, 15, kMoveDown, nullptr},
        label("SubNet Mask", 7, 164, 50),
        {IDC_SUBNET_MASK, ControlKind::kIpAddress, "", 63, 161, 100, 15, kMoveDown, nullptr},
        label("Mac Address", 186, 120, 50),
        {IDC_MAC, ControlKind::kEdit, "", 242, 117, 100, 14,
         kCenter | kBorder | kDisabled | kMoveDown, nullptr},
        {IDC_VIDEO_SET, ControlKind::kPushButton, "Video Set", 292, 189, 50, 14,
         kHidden | kMoveDown, nullptr},
        label("ID", 187, 142, 40),
        {IDC_ID, ControlKind::kEdit, "", 242, 139, 100, 14,
         kCenter | kBorder | kDisabled | kMoveDown, nullptr},
        label("Password", 187, 163, 40),
        {IDC_PASSWORD, ControlKind::kEdit, "", 242, 161, 100, 14, kPassword | kBorder | kMoveDown,
         nullptr},
        {IDC_PING, ControlKind::kPushButton, "Ping", 222, 190, 50, 14, kDisabled | kMoveDown,
         nullptr},
        {IDC_LIST_CLEAR, ControlKind::kPushButton, "List Clear", 62, 7, 50, 14, kStyleNone,
         nullptr},
        {IDC_SAVE, ControlKind::kPushButton, "Save", 118, 7, 50, 14, kHidden, nullptr},
        {IDC_FIND_CAM, ControlKind::kPushButton, "Find CAM", 271, 7, 50, 14, kHidden, nullptr},
        {IDC_STATUS, ControlKind::kEdit, "", 7, 208, 341, 15,
         kBorder | kDisabled | kMoveDown | kStretchRight, nullptr},
        {IDC_STATIC_IP, ControlKind::kRadioButton, "Static IP Address", 102, 97, 71, 10,
         kGroup | kDisabled | kMoveDown, nullptr},
        {IDC_DYNAMIC_IP, ControlKind::kRadioButton, "Dynamic IP Address", 7, 97, 82, 10,
         kDisabled | kMoveDown, nullptr},
        {IDC_HELP, ControlKind::kPushButton, "Help", 207, 7, 42, 13, kHidden, nullptr},
    };
    return d;
  }();
  return t;
}

}  // namespace ardvix::window
