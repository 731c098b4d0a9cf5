/*
 * Runs the About box or the Help box modally over the parent, each from its fixed template, and
 * returns what RunDialog returns.
 */
#include "window/info_boxes.h"

#include "window/info_box_templates.h"

namespace ardvix::window {

int CAboutDlg::DoModal(platform::UiBackend& ui, platform::Window* parent) {
  return RunDialog(ui, AboutTemplate(), parent);
}

int CHelpDlg::DoModal(platform::UiBackend& ui, platform::Window* parent) {
  return RunDialog(ui, HelpTemplate(), parent);
}

}  // namespace ardvix::window
