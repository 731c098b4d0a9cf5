/*
 * Builds the About and Help box layouts, each once on the first call, and keeps it in a
 * function-local static so every later call returns the same template.
 */
#include "window/info_box_templates.h"

#include "platform/window.h"
#include "window/app_icon.h"
#include "window/control_ids.h"

namespace ardvix::window {

using platform::ControlKind;
using namespace platform;  // style bits

const char* const kHelpText =
    "Please upgrade the firmware if Check Help message is shown in your IP. \r\n"
    "Further more, in case you can't  access on the Webpage, please press the Reset button "
    "for 2 seconds and then refer the manual.";

const DialogTemplate& AboutTemplate() {
  // The lambda runs only on the first call; the language makes that one initialization
  // thread-safe, and the returned reference stays valid until the program ends.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = IDD_ABOUTBOX;
    d.caption = "Zell Information";
    d.cx = 235;
    d.cy = 55;
    d.font_name = "굴림";
    d.font_points = 9;
    // Only the button has an id of its own (kIdOk); the icon and the version text both take -1.
    d.controls = {
        {-1, ControlKind::kIcon, "", 11, 17, 20, 20, kStyleNone, &AppIcon()},
        {-1, ControlKind::kStaticText, "Ardvix Version 1.0", 40, 10, 119, 8, kStyleNone, nullptr},
        {kIdOk, ControlKind::kDefPushButton, "확인", 178, 7, 50, 14, kStyleNone, nullptr},
    };
    return d;
  }();
  return t;
}

const DialogTemplate& HelpTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = IDD_HELP_DIALOG;
    d.caption = "Help";
    d.cx = 157;
    d.cy = 96;
    d.font_name = "System";
    d.font_points = 6;
    // The text control has kWordWrap, so the long help text is broken into lines inside its 130 by
    // 53 rectangle rather than widening it.
    d.controls = {
        {kIdOk, ControlKind::kDefPushButton, "확인", 53, 70, 46, 11, kStyleNone, nullptr},
        {-1, ControlKind::kStaticText, kHelpText, 13, 13, 130, 53, kWordWrap, nullptr},
    };
    return d;
  }();
  return t;
}

}  // namespace ardvix::window
