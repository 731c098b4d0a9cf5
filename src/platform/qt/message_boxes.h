// The modal boxes a window opens: the warning box with one OK button, and the window that
// shows a long text such as a command's output.
#pragma once

#include <QWidget>
#include <string>

namespace ardvix::platform::qt {

// The warning box is captioned with the application's name (see RunWithQt).
// Both run a nested event loop until the operator closes the box. parent may be null.
void ShowWarningBox(QWidget* parent, const std::string& utf8);
void ShowTextDialog(QWidget* parent, const std::string& title, const std::string& utf8);

}  // namespace ardvix::platform::qt
