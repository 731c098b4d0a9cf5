// A dialog window of the Qt backend, built from a DialogTemplate.
//
// Setting a control from code blocks the widget's signals, so that only what the operator
// does reaches WindowEvents. RunModal runs its own QEventLoop, so a window never depends on
// QApplication::exec and a window opened from a handler runs nested inside the caller's.
#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/notification_queue.h"
#include "platform/qt/dialog_surface.h"
#include "platform/qt/report_list.h"
#include "platform/window.h"

namespace ardvix::platform::qt {

class QtWindow : public Window {
 public:
  // parent may be null. The template is copied; its icons must outlive the window.
  QtWindow(const DialogTemplate& tmpl, WindowEvents& events, QWidget* parent);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  int RunModal() override;
  void EndDialog(int result) override;

  void ShowControl(int id, bool show) override;
  bool IsControlVisible(int id) const override;
  void EnableControl(int id, bool enable) override;
  bool IsControlEnabled(int id) const override;
  void SetText(int id, const std::string& utf8) override;
  std::string GetText(int id) const override;
  void SetTextLimit(int id, int max_chars) override;
  void SetTextLengthLimit(int id, int max, TextLength length) override;
  void SetCheck(int id, bool checked) override;
  bool GetCheck(int id) const override;
  void SetFocus(int id) override;
  int FocusedControl() const override;

  int LineCount(int id) const override;
  void ScrollToEnd(int id) override;

  void InsertColumn(int list_id, int column, const std::string& header, int width_px) override;
  void SetListFullRowSelect(int list_id, bool full_row_select, bool grid_lines) override;
  int RowCount(int list_id) const override;
  int AppendRow(int list_id, const std::vector<std::string>& cells) override;
  std::string CellText(int list_id, int row, int column) const override;
  void DeleteAllRows(int list_id) override;
  void WidenColumnFor(int list_id, int column, const std::string& sample) override;
  void SetCellText(int list_id, int row, int column, const std::string& utf8) override;
  std::vector<int> SelectedRows(int list_id) const override;
  void SetListRowMenu(int list_id, const std::vector<ListMenuItem>& items) override;

  void SetIpAddress(int id, uint8_t a, uint8_t b, uint8_t c, uint8_t d) override;
  void ClearIpAddress(int id) override;
  IpAddressParts GetIpAddress(int id) const override;

  void AddItem(int id, const std::string& item) override;
  void SelectItem(int id, int index) override;
  int SelectedItem(int id) const override;

  void SetIcon(const IconImage& icon) override;
  void AppendSystemMenuItem(int command, const std::string& text) override;
  void AppendSystemMenuItems(const std::vector<ListMenuItem>& items) override;

  void SetTimer(int timer_id, int period_ms) override;
  void KillTimer(int timer_id) override;

  void MessageBox(const std::string& utf8) override;
  void ShowTextWindow(const std::string& title, const std::string& utf8) override;

  void SetClipboardText(const std::string& utf8) override;
  bool OpenUrl(const std::string& url) override;
  void SetProgress(int id, int value, int maximum) override;
  std::string AskSaveFileName(const std::string& title, const std::string& suggested_name,
                              const std::string& filter) override;
  std::string AskOpenFileName(const std::string& title, const std::string& filter) override;

  std::shared_ptr<NotificationTarget> notification_target() override;

  // The top-level widget; null once the window has been destroyed. For child windows and
  // for tests that drive the window with real input.
  QWidget* widget() const { return surface_; }
  // The widget of a control, or null.
  QWidget* ControlWidget(int id) const;

 private:
  struct Control {
    int id = -1;
    ControlKind kind = ControlKind::kStaticText;
    uint32_t style = kStyleNone;
    QWidget* widget = nullptr;  // owned by the surface
    QRect base_rect;            // where the template puts it, at the template's size
    std::string crlf_text;      // a multi-line box's text exactly as set (lines end in CR LF)
    // A hidden multi-line box is drawn from crlf_text only when it is shown: a log that is
    // never shown then costs no text layout per line.
    bool display_stale = false;
  };

  void RefreshMultiLineBox(Control& control);
  // Places the controls of a resizable window for its current size.
  void LayOut();
  // A resizable window takes the size and column widths it had when it last closed.
  void RestoreLayout();
  void SaveLayout();
  ReportList* ListOf(int id) const;

  void BuildControls(const DialogBaseUnits& base);
  void ConnectControl(Control& control);
  QString AccessibleNameOf(size_t index) const;
  Control* Find(int id);
  const Control* Find(int id) const;
  int ControlIdOf(const QWidget* widget) const;
  void OnRadioClicked(int id);
  void OnEnter();
  void OnFocusChanged(QWidget* old_widget, QWidget* new_widget);
  void GiveInitialFocus();
  void MoveFocusFromCode(QWidget* widget);
  void Destroy();

  DialogTemplate template_;
  WindowEvents& events_;
  QPointer<DialogSurface> surface_;
  std::vector<Control> controls_;
  std::map<int, QTimer*> timers_;
  QSize base_size_;        // the window at its template size
  bool restored_ = false;  // the remembered layout was applied (and is saved on closing)
  bool start_maximized_ = false;
  std::shared_ptr<NotificationQueue> queue_;
  QMetaObject::Connection focus_connection_;
  QEventLoop* loop_ = nullptr;  // the running modal loop, if any
  bool ended_ = false;
  bool setting_focus_ = false;
  bool destroyed_ = false;
  int result_ = 0;
};

}  // namespace ardvix::platform::qt
