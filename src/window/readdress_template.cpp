/*
 * Builds the layout of the "Re-address cameras" dialog. The left column holds three labelled IPv4
 * address boxes, and the right column holds a password box and the Import, Start, Cancel and Save
 * buttons. A results list, a progress bar and a status line sit below them. The template is built
 * once and kept, and Save starts disabled. When the dialog is resized, the list grows right and
 * down, while the progress bar and status line stretch right and move down to stay under it.
 */
#include "window/readdress_template.h"

#include "platform/window.h"

namespace ardvix::window {

using namespace platform;  // kinds and style bits

const DialogTemplate& ReaddressTemplate() {
  // The lambda runs only on the first call, and the function-local static keeps its result, so
  // every call returns the same object.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = IDD_READDRESS_DIALOG;
    d.caption = "Re-address cameras";
    d.cx = 320;
    d.cy = 250;
    d.font_name = "굴림";
    d.font_points = 9;
    d.resizable = true;
    // Labels share id -1, unlike the other controls. Their text starts 2 units lower so it sits
    // beside the 13-unit box: for a row at y=10, the text spans 12 to 20 and the box 10 to 23.
    const auto label = [](const char* text, int x, int y) {
      return ControlTemplate{-1,     ControlKind::kStaticText, text, x, y + 2, 58, 8, kStyleNone,
                             nullptr};
    };
    // Each box starts at x=70, 2 units right of its 58-wide label, which starts at x=10 and ends
    // at 68.
    const auto address = [](int id, int x, int y) {
      return ControlTemplate{id, ControlKind::kIpAddress, "", x, y, 90, 13, kStyleNone, nullptr};
    };
    // Rows fall 18 units apart (10, 28, 46). The three buttons at y=44 end at 265+45=310, which
    // matches the right edge of the 300-wide list at x=10. The list ends at y=206, the bar spans
    // 212 to 222, and the status line spans 228 to 244 inside the 250-unit height.
    d.controls = {
        label("First IP Address", 10, 10),
        address(IDC_RA_FIRST, 70, 10),
        label("SubNet Mask", 10, 28),
        address(IDC_RA_MASK, 70, 28),
        label("Default GateWay", 10, 46),
        address(IDC_RA_GATEWAY, 70, 46),
        label("Password", 175, 10),
        {IDC_RA_PASSWORD, ControlKind::kEdit, "", 220, 10, 90, 13,
         kBorder | kPassword | kAutoHScroll, nullptr},
        {IDC_RA_IMPORT, ControlKind::kPushButton, "Import plan...", 175, 27, 60, 14, kStyleNone,
         nullptr},
        {IDC_RA_START, ControlKind::kDefPushButton, "Start", 175, 44, 40, 14, kStyleNone, nullptr},
        {kIdCancel, ControlKind::kPushButton, "Cancel", 220, 44, 40, 14, kStyleNone, nullptr},
        {IDC_RA_SAVE, ControlKind::kPushButton, "Save CSV...", 265, 44, 45, 14, kDisabled, nullptr},
        {IDC_RA_RESULTS, ControlKind::kListView, "", 10, 66, 300, 140,
         kBorder | kShowSelAlways | kStretchRight | kStretchBottom, nullptr},
        {IDC_RA_PROGRESS, ControlKind::kProgressBar, "", 10, 212, 300, 10,
         kStretchRight | kMoveDown, nullptr},
        {IDC_RA_STATUS, ControlKind::kStaticText, "", 10, 228, 300, 16,
         kWordWrap | kStretchRight | kMoveDown, nullptr},
    };
    return d;
  }();
  return t;
}

}  // namespace ardvix::window
