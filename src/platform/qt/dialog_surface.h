// The top-level widget of a dialog window. It turns the keyboard and window-frame
// conventions of a Windows dialog into commands for its owner: Enter gives the default
// command, Escape and the close box give Cancel, and a right click on the background
// opens the window's own menu. It never closes or hides itself; its owner decides.
#pragma once

#include <QDialog>
#include <QMenu>
#include <functional>

namespace ardvix::platform::qt {

class DialogSurface : public QDialog {
  Q_OBJECT

 public:
  DialogSurface(QWidget* parent, Qt::WindowFlags flags);

  std::function<void()> on_enter;   // Enter pressed where no push button has the focus
  std::function<void()> on_cancel;  // Escape or the close box
  std::function<void(int command)> on_menu_command;  // an item of the window's own menu
  std::function<void()> on_resize;                   // the window took a new size
  // Whether a control is enabled: an item that follows a control is greyed out otherwise.
  std::function<bool(int control)> control_enabled;

  // The window's own menu, which a right click on the background opens (window managers
  // let no program add to their window menu). follows_control: 0, or the control whose
  // enabled state the item takes each time the menu opens.
  void AppendMenuSeparator() { window_menu_.addSeparator(); }
  void AppendMenuItem(int command, const QString& text, int follows_control = 0);

  // QDialog would hide the window on these; the owner ends the run instead.
  void done(int) override {}
  void accept() override {}
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QMenu window_menu_;
};

}  // namespace ardvix::platform::qt
