// A dialog window of the Win32 backend, built from a DialogTemplate as an in-memory
// DLGTEMPLATEEX (see dialog_bytes.h). The window is created hidden with its controls;
// RunModal runs OnInitDialog, disables the owner, shows the window and runs a message loop
// of its own (IsDialogMessage: Tab, Enter and Escape as in any dialog) until EndDialog.
//
// Only what the operator does reaches WindowEvents: setting a control from code sends no
// BN_CLICKED, and the edit notifications that code causes are not passed on.
#pragma once

#include <windows.h>
// The interface's MessageBox, not the <windows.h> macro (the API is called as MessageBoxW).
#undef MessageBox

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/notification_queue.h"
#include "platform/window.h"

namespace ardvix::platform::win32 {

class Win32Window : public Window {
 public:
  // owner may be null. The template is copied; its icons must outlive the window.
  Win32Window(const DialogTemplate& tmpl, WindowEvents& events, HWND owner);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND hwnd() const { return hwnd_; }
  bool created() const { return hwnd_ != nullptr; }

  int RunModal() override;
  void EndDialog(int result) override;
  // One turn of the window's message loop, for a message taken from the thread's queue:
  // the dialog keys (Tab, Enter, Escape), else translated and dispatched, then the focus
  // moves reported. RunModal's loop is made of these; a loop of the caller's own that
  // keeps a window shown without a modal run passes its messages through here too.
  void HandleMessage(MSG& msg);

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

  void SetProgress(int id, int value, int maximum) override;

  void SetIcon(const IconImage& icon) override;
  void AppendSystemMenuItem(int command, const std::string& text) override;
  void AppendSystemMenuItems(const std::vector<ListMenuItem>& items) override;
  void SetTimer(int timer_id, int period_ms) override;
  void KillTimer(int timer_id) override;
  void MessageBox(const std::string& utf8) override;
  void ShowTextWindow(const std::string& title, const std::string& utf8) override;
  std::string AskSaveFileName(const std::string& title, const std::string& suggested_name,
                              const std::string& filter) override;
  std::string AskOpenFileName(const std::string& title, const std::string& filter) override;
  void SetClipboardText(const std::string& utf8) override;
  bool OpenUrl(const std::string& url) override;
  std::shared_ptr<NotificationTarget> notification_target() override;

 private:
  struct Control {
    const ControlTemplate* tmpl = nullptr;  // in template_
    HWND hwnd = nullptr;
    RECT base_rect{};                // client pixels at the template's size
    int char_limit = -1;             // SetTextLimit on a single-line edit (UTF-16 units)
    int length_max = -1;             // SetTextLengthLimit
    TextLength length;               // SetTextLengthLimit
    std::wstring last_good;          // the text before the edit that broke the limit
    std::vector<ListMenuItem> menu;  // list row menu
  };

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommandMessage(int id, int code, HWND control);
  INT_PTR OnNotify(const NMHDR& header);
  void OnListKey(Control& control, WORD key);
  void ShowRowMenu(Control& control, int row);
  // The system menu at the cursor, as a right click on the background opens it.
  void ShowWindowMenu();
  // Greys out the system menu's items whose control is disabled, and enables the others.
  void UpdateSystemMenuItems();
  bool ControlEnabled(int id) const;
  // A system menu id for command (multiples of 16 below 0xF000; the low four bits are
  // Windows' own), remembered for WM_SYSCOMMAND.
  int SystemMenuId(int command);
  void LayOut();
  void FitLabels();
  void RestoreLayout();
  void SaveLayout();
  void OnDpiChanged(int dpi, const RECT& suggested);
  SIZE FrameSize() const;
  void CheckLengthLimit(Control& control);
  void TrackFocus();
  void Destroy();
  int ScalePixels(int px) const;
  Control* Find(int id);
  const Control* Find(int id) const;
  HWND ListOf(int id) const;

  DialogTemplate template_;
  WindowEvents& events_;
  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  std::vector<Control> controls_;
  SIZE base_client_{};
  int dpi_ = 96;                     // the DPI base_client_, the base rects and the columns are at
  bool restored_ = false;            // the remembered layout was applied (and is saved on closing)
  bool restored_maximized_ = false;  // shown maximised, as it was left
  std::map<int, int> system_menu_commands_;  // menu id -> command
  std::map<int, int> system_menu_follows_;   // menu id -> the control its item follows
  HICON icon_big_ = nullptr;
  HICON icon_small_ = nullptr;
  std::shared_ptr<NotificationQueue> queue_;
  // The window that notification wakes are posted to, read by the senders' threads.
  std::shared_ptr<std::atomic<HWND>> target_ = std::make_shared<std::atomic<HWND>>(nullptr);
  int setting_from_code_ = 0;  // > 0 while code changes a control
  int last_focus_ = -1;
  bool ended_ = false;
  bool running_ = false;
  int result_ = 0;
  DWORD creation_error_ = 0;  // GetLastError of a failed creation
};

}  // namespace ardvix::platform::win32
