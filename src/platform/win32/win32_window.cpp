/*
 * Runs a dialog described by a DialogTemplate as a Win32 dialog with its own modal message loop,
 * and turns the dialog's messages into calls on a WindowEvents object. The constructor builds the
 * template bytes and creates the dialog; DialogProc stores this in DWLP_USER at WM_INITDIALOG. It
 * then pairs each ControlTemplate with its child window and records each control's rectangle,
 * which LayOut, FitLabels, OnDpiChanged and the remembered layout all work from. RunModal calls
 * OnInitDialog, restores the saved size and column widths, disables the owner and pumps messages
 * until EndDialog sets ended_; Destroy then saves the layout and tears everything down. While the
 * counter setting_from_code_ is above zero, edit and selection notifications and focus moves are
 * not reported as the user's.
 */
#include "platform/win32/win32_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>

#include "platform/dialog_geometry.h"
#include "platform/text_limit.h"
#include "platform/win32/dialog_bytes.h"
#include "platform/win32/icon_handle.h"
#include "platform/win32/label_fit.h"
#include "platform/win32/layout_registry.h"
#include "platform/win32/save_filter.h"
#include "platform/win32/text_window.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_ui_backend.h"

namespace ardvix::platform::win32 {

namespace {

// The notification queue's wake callback posts this; Handle answers it with Drain, so queued
// notifications reach events_ from inside the message loop, between other messages.
constexpr UINT kDrainMessage = WM_APP + 10;  // notifications wait in the queue
// Returned by WindowDpi when neither the window nor its device context gives a positive DPI.
constexpr int kBaseDpi = 96;

// Only these kinds make a BN_CLICKED count as a button press in OnCommandMessage; from any other
// control it reaches OnCommand only with kIdOk or kIdCancel as id, or with a null control handle.
bool IsButton(ControlKind kind) {
  return kind == ControlKind::kPushButton || kind == ControlKind::kDefPushButton ||
         kind == ControlKind::kRadioButton;
}

// The virtual key of a shortcut written as "Ctrl+C"; 0 when it is not of that form.
WORD CtrlShortcutKey(const std::string& shortcut) {
  // Example: "Ctrl+s" has six characters and the prefix, so the result is 'S', which is also the
  // virtual key of S, since letter and digit keys share their upper-case ASCII codes; "Ctrl+F5"
  // and "Alt+S" give 0.
  constexpr std::string_view kCtrl = "Ctrl+";
  if (shortcut.size() != kCtrl.size() + 1 || shortcut.compare(0, kCtrl.size(), kCtrl) != 0) {
    return 0;
  }
  return static_cast<WORD>(std::toupper(static_cast<unsigned char>(shortcut.back())));
}

// A function of user32 that older Windows lacks, looked up so that the program still
// starts there.
template <typename Function>
Function User32Function(const char* name) {
  // GetModuleHandleW only looks up a module that is already loaded, as user32 is in any process
  // with windows; a missing module or export yields a null pointer, which every caller tests.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The window's DPI: its monitor's under per-monitor awareness (Windows 10 1607 and later),
// else the screen's.
int WindowDpi(HWND hwnd) {
  // Looked up once per process; the static keeps the pointer for every later call.
  static const auto get_dpi = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (get_dpi) {
    // A result of 0 falls through to the device context's DPI.
    if (const UINT dpi = get_dpi(hwnd); dpi > 0) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(hwnd);
  // LOGPIXELSX of a screen device context gives the system DPI.
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : kBaseDpi;
  if (dc) ReleaseDC(hwnd, dc);
  return dpi > 0 ? dpi : kBaseDpi;
}

// The dialog manager of Windows 10 1703 and later moves and resizes a per-monitor aware
// dialog's controls to their template places on a DPI change; the window lays its controls
// out itself (stretched ones included), so it keeps only the manager's font update.
void KeepDialogLayoutOnDpiChange(HWND hwnd) {
  constexpr int kDisableResize = 0x0002;           // DDC_DISABLE_RESIZE
  constexpr int kDisableControlRelayout = 0x0004;  // DDC_DISABLE_CONTROL_RELAYOUT
  static const auto set_behavior =
      User32Function<BOOL(WINAPI*)(HWND, int, int)>("SetDialogDpiChangeBehavior");
  if (!set_behavior) return;
  // Passed both as the mask and as the values, so both behaviours are switched on and no others
  // are touched.
  const int bits = kDisableResize | kDisableControlRelayout;
  set_behavior(hwnd, bits, bits);
}

int ColumnCount(HWND list) {
  // A list whose header cannot be got counts as having no columns, so callers skip it.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

Box BoxOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The size of a label's text in the label's font: on one line, and wrapped to a width.
class LabelText {
 public:
  // Selects the label's own font into the label's device context, so the measured sizes are those
  // the label draws with; without a font, the DC's default font is measured.
  LabelText(HWND label) : label_(label), dc_(GetDC(label)) {
    auto* font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    if (dc_ && font) old_font_ = SelectObject(dc_, font);
    const int length = GetWindowTextLengthW(label);
    // The buffer holds the text plus its terminator; the string is then cut to the count
    // GetWindowTextW reports, and a failure (0 or less) leaves it empty.
    text_.assign(static_cast<size_t>(length) + 1, L'\0');
    text_.resize(static_cast<size_t>(std::max(0, GetWindowTextW(label, text_.data(), length + 1))));
  }
  // Puts the previous font back before releasing the DC; copying is deleted so the DC is released
  // exactly once.
  ~LabelText() {
    if (!dc_) return;
    if (old_font_) SelectObject(dc_, old_font_);
    ReleaseDC(label_, dc_);
  }
  LabelText(const LabelText&) = delete;
  LabelText& operator=(const LabelText&) = delete;

  // Without a DC nothing can be measured, so the label counts as empty and FitLabels skips it.
  bool empty() const { return !dc_ || text_.empty(); }
  // DT_CALCRECT only measures: with DT_SINGLELINE, the rectangle's right edge, counted from 0, is
  // the width of the text on one line.
  int Width() {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc_, text_.c_str(), static_cast<int>(text_.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return r.right;
  }
  // With the width fixed, DT_WORDBREAK makes DrawTextW wrap the text and set the bottom edge to
  // the height of all its lines.
  int WrappedHeight(int width) {
    RECT r{0, 0, width, 0};
    DrawTextW(dc_, text_.c_str(), static_cast<int>(text_.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return r.bottom;
  }

 private:
  HWND label_;
  HDC dc_;
  HGDIOBJ old_font_ = nullptr;
  std::wstring text_;
};

}  // namespace

Win32Window::Win32Window(const DialogTemplate& tmpl, WindowEvents& events, HWND owner)
    : template_(tmpl), events_(events), owner_(owner) {
  // Registered here too, so a window made without the backend still finds the common control
  // classes.
  InitCommonControlsOnce();
  // The queue exists even when the window could not be made; its wake posts to whatever
  // window there is (none after Destroy: what is queued then is dropped by Close).
  auto target = target_;
  // Deliver calls events_ and runs only inside Drain, which Handle calls for kDrainMessage. Wake
  // captures the shared target, not this, so it posts only to the handle the target holds at that
  // moment.
  queue_ = std::make_shared<NotificationQueue>(
      [this](const Notification& n) { events_.OnNotification(n); },
      [target] {
        if (HWND h = target->load()) PostMessageW(h, kDrainMessage, 0, 0);
      });
  // The template bytes must live through CreateDialogIndirectParamW; this local vector does.
  const std::vector<WORD> bytes = BuildDialogTemplate(template_);
  // The returned handle is not kept here: DialogProc receives this as the WM_INITDIALOG parameter
  // during this call and sets hwnd_ itself.
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                             reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner, DialogProc,
                             reinterpret_cast<LPARAM>(this));
  // When creation failed, DialogProc never set hwnd_. The error is kept for the message RunModal
  // shows, and no control is paired.
  if (!hwnd_) {
    creation_error_ = GetLastError();
    return;
  }
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The client size at creation is the reference size for LayOut, the minimum tracking size and
  // label fitting, and OnDpiChanged rescales it.
  base_client_ = {client.right, client.bottom};
  for (const ControlTemplate& c : template_.controls) {
    Control control;
    // Points into template_.controls; controls_ keeps template order, which the pairing below
    // relies on.
    control.tmpl = &c;
    // Controls without an id share 0xFFFF; they are found in template order.
    control.hwnd = c.id >= 0 ? GetDlgItem(hwnd_, c.id) : nullptr;
    controls_.push_back(std::move(control));
  }
  // Unnamed controls: the dialog's children in creation (template) order.
  size_t index = 0;
  // GW_CHILD and GW_HWNDNEXT walk the children in z-order, so the nth child fills the nth entry; a
  // control already found by GetDlgItem keeps its handle. Example: the entries [label without id,
  // edit 5] give the first child to the label.
  for (HWND child = GetWindow(hwnd_, GW_CHILD); child && index < controls_.size();
       child = GetWindow(child, GW_HWNDNEXT), ++index) {
    if (!controls_[index].hwnd) controls_[index].hwnd = child;
  }
  for (Control& control : controls_) {
    if (!control.hwnd) continue;
    RECT r{};
    GetWindowRect(control.hwnd, &r);
    // A RECT is two POINTs, so one call maps both corners from the screen to the dialog's client
    // area.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    control.base_rect = r;
    if (control.tmpl->kind == ControlKind::kIcon && control.tmpl->icon) {
      HICON icon = CreateIconFromImage(*control.tmpl->icon, 0);
      if (icon) SendMessageW(control.hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
  }
  // Read after creation, when the window lies on its monitor; FitLabels and ScalePixels depend on
  // it.
  dpi_ = WindowDpi(hwnd_);
  KeepDialogLayoutOnDpiChange(hwnd_);
  // Runs after every base_rect is known, since each label's room is judged against the other
  // controls' boxes.
  FitLabels();
  // Set last, so the queue's wake posts nothing until the window is complete.
  target_->store(hwnd_);
}

// Destroy also runs at the end of RunModal; a second call finds hwnd_ cleared and does not touch
// the window again.
Win32Window::~Win32Window() { Destroy(); }

// A linear search over the template ids; a negative id is refused at once.
Win32Window::Control* Win32Window::Find(int id) {
  if (id < 0) return nullptr;
  for (Control& c : controls_) {
    if (c.tmpl->id == id) return &c;
  }
  return nullptr;
}

const Win32Window::Control* Win32Window::Find(int id) const {
  // Find changes nothing, so the const overload reuses it through const_cast.
  return const_cast<Win32Window*>(this)->Find(id);
}

HWND Win32Window::ListOf(int id) const {
  const Control* c = Find(id);
  // Null for an unknown id or for a control that is not a list view, so each list method returns
  // early then.
  return (c && c->tmpl->kind == ControlKind::kListView) ? c->hwnd : nullptr;
}

// Turns a size given at 96 DPI into pixels at the window's current DPI.
int Win32Window::ScalePixels(int px) const { return platform::ToDpi(px, dpi_); }

// Labels whose text the dialog font makes longer than their template box get the room the
// text needs (label_fit.h); the template's own boxes are left as they are elsewhere.
void Win32Window::FitLabels() {
  // The gap FitLabel is given: two pixels at 96 DPI, scaled to dpi_.
  const int gap = ScalePixels(2);
  for (Control& label : controls_) {
    // Only static text without kCenter is fitted; centred labels keep their template box.
    if (!label.hwnd || label.tmpl->kind != ControlKind::kStaticText ||
        (label.tmpl->style & kCenter)) {
      continue;
    }
    LabelText text(label.hwnd);
    if (text.empty()) continue;
    const int width = text.Width();
    // A label whose one-line width fits its template box keeps it; only wider text goes to
    // FitLabel.
    if (width <= label.base_rect.right - label.base_rect.left) continue;
    std::vector<Box> others;
    for (const Control& other : controls_) {
      // Every other control with a window takes part, including labels fitted earlier in this
      // loop, with their new boxes.
      if (&other != &label && other.hwnd) others.push_back(BoxOf(other.base_rect));
    }
    const Box fitted = FitLabel(
        BoxOf(label.base_rect), width, [&](int w) { return text.WrappedHeight(w); }, others,
        base_client_.cx, base_client_.cy, gap);
    // The fitted box becomes the label's base_rect, so LayOut and DPI changes start from it.
    label.base_rect = {fitted.left, fitted.top, fitted.right, fitted.bottom};
    SetWindowPos(label.hwnd, nullptr, fitted.left, fitted.top, fitted.width(), fitted.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// --- Modal run ---

int Win32Window::RunModal() {
  if (!hwnd_) {
    // Nothing of the window exists (a control class the system lacks, no memory): said,
    // rather than a program that ends without a word.
    const std::wstring text = L"The window \"" + Widen(template_.caption) +
                              L"\" could not be created (error " +
                              std::to_wstring(creation_error_) + L").";
    ::MessageBoxW(owner_, text.c_str(), kMessageBoxCaption, MB_OK | MB_ICONWARNING);
    // result_ is returned as it stands, since no EndDialog ran.
    return result_;
  }
  // OnInitDialog may already call EndDialog. Then the window is never shown and the loop is
  // skipped, but OnDestroy and Destroy still run.
  events_.OnInitDialog();
  if (!ended_ && hwnd_) {
    // Only an owner that was enabled is enabled again afterwards, so a window opened from an owner
    // that is already disabled leaves it disabled.
    const bool owner_enabled = owner_ && IsWindowEnabled(owner_);
    if (owner_) EnableWindow(owner_, FALSE);
    RestoreLayout();
    ShowWindow(hwnd_, restored_maximized_ ? SW_SHOWMAXIMIZED : SW_SHOW);
    SetForegroundWindow(hwnd_);
    // When OnInitDialog focused nothing, the first tab stop gets the focus. TRUE in lparam tells
    // WM_NEXTDLGCTL that wparam is a handle, and the dialog manager updates the default button
    // with it.
    if (FocusedControl() < 0) {
      HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
      if (first) SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
    // The starting focus is the baseline, so TrackFocus does not report it as gained.
    last_focus_ = FocusedControl();
    running_ = true;
    MSG msg;
    // ended_ is checked after each message; EndDialog posts WM_NULL so that a blocked GetMessageW
    // returns to check it.
    while (!ended_) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      // GetMessageW gives 0 for WM_QUIT and -1 on error; both leave the loop with result_ as it
      // stands.
      if (got <= 0) {
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loops
        break;
      }
      HandleMessage(msg);
    }
    running_ = false;
    // The owner is enabled before this window goes, so that Windows activates it.
    if (owner_ && owner_enabled) EnableWindow(owner_, TRUE);
  }
  // Reached on every path once the window exists, including an end from OnInitDialog.
  events_.OnDestroy();
  Destroy();
  return result_;
}

void Win32Window::HandleMessage(MSG& msg) {
  // IsDialogMessageW takes the dialog's keyboard navigation (Tab, Enter, Escape); a message it
  // takes must not be dispatched again.
  if (!hwnd_ || !IsDialogMessageW(hwnd_, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Focus changes are found by comparing after each message, whatever moved the focus.
  if (!ended_ && hwnd_) TrackFocus();
}

void Win32Window::EndDialog(int result) {
  // Only records the result; RunModal destroys the window once its loop sees ended_.
  result_ = result;
  ended_ = true;
  if (hwnd_) PostMessageW(hwnd_, WM_NULL, 0, 0);  // wakes the loop
}

void Win32Window::Destroy() {
  // Order matters here. The target is cleared first so no wake posts to a dying window, and the
  // layout is saved while hwnd_ still exists. DWLP_USER is zeroed so messages sent during
  // DestroyWindow reach DialogProc without an object.
  target_->store(nullptr);
  if (queue_) queue_->Close();
  SaveLayout();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  controls_.clear();
  // The window's icons are destroyed only after the window that used them.
  if (icon_big_) DestroyIcon(icon_big_);
  if (icon_small_) DestroyIcon(icon_small_);
  icon_big_ = icon_small_ = nullptr;
}

// --- Messages ---

INT_PTR CALLBACK Win32Window::DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_INITDIALOG arrives inside CreateDialogIndirectParamW with the constructor's this as lparam;
  // it is kept in DWLP_USER for every later message.
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<Win32Window*>(lparam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lparam);
    self->hwnd_ = hwnd;
    return FALSE;  // the focus is given when the window is shown
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Messages before WM_INITDIALOG or after Destroy find no object and get the dialog manager's
  // default handling.
  if (!self) return FALSE;
  return self->Handle(message, wparam, lparam);
}

INT_PTR Win32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // Returning TRUE marks a message as handled; FALSE lets the dialog manager's default handling
  // run too.
  switch (message) {
    case WM_COMMAND:
      OnCommandMessage(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_TIMER:
      events_.OnTimer(static_cast<int>(wparam));
      return TRUE;
    case WM_INITMENUPOPUP:
      UpdateSystemMenuItems();
      // The items that follow controls are grayed or enabled before the menu opens; FALSE keeps
      // the default handling.
      return FALSE;
    case WM_CONTEXTMENU:
      // A right click on the background (not on a control) opens the window's own menu, as
      // it does on the other platforms; the list handles its own right clicks.
      if (reinterpret_cast<HWND>(wparam) != hwnd_) return FALSE;
      ShowWindowMenu();
      return TRUE;
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of the command, so they are masked off. Only ids made by
      // SystemMenuId reach OnSysCommand; the others, such as move and close, keep their default
      // handling.
      const auto found = system_menu_commands_.find(static_cast<int>(wparam & 0xFFF0));
      if (found == system_menu_commands_.end()) return FALSE;
      events_.OnSysCommand(found->second);
      return TRUE;
    }
    case WM_SIZE:
      // LayOut does nothing for a window that is not resizable.
      LayOut();
      return FALSE;
    case WM_DPICHANGED:
      OnDpiChanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return FALSE;  // the dialog manager's own handling updates the fonts
    case WM_GETMINMAXINFO: {
      // A resizable window can be dragged no smaller than its creation client size plus the frame.
      // Example: a client of 300 by 200 and a frame of 16 by 39 give 316 by 239. Before
      // base_client_ is measured, during creation, the size is left to Windows.
      if (!template_.resizable || base_client_.cx == 0) return FALSE;
      const SIZE frame = FrameSize();
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {base_client_.cx + frame.cx, base_client_.cy + frame.cy};
      return TRUE;
    }
    case kDrainMessage:
      if (queue_) queue_->Drain();
      return TRUE;
    default:
      return FALSE;
  }
}

void Win32Window::OnCommandMessage(int id, int code, HWND control_hwnd) {
  Control* control = Find(id);
  // BN_CLICKED is 0, the same code that a menu or accelerator command carries with a null control
  // handle, so those commands also reach OnCommand.
  if (code == BN_CLICKED) {
    // A button, Enter (the default button's id or IDOK), Escape or the close box (IDCANCEL).
    const bool from_button = control && IsButton(control->tmpl->kind);
    if (from_button || id == kIdOk || id == kIdCancel || control_hwnd == nullptr) {
      events_.OnCommand(id);
    }
    return;
  }
  // Other codes count only for known controls, and not while code itself changes them, so neither
  // SetText nor a refused edit's reset starts a length check or a selection event.
  if (!control || setting_from_code_ > 0) return;
  if (code == EN_CHANGE && control->length_max >= 0) {
    CheckLengthLimit(*control);
  } else if (code == CBN_SELCHANGE) {
    events_.OnSelectionChange(id, SelectedItem(id));
  }
}

void Win32Window::CheckLengthLimit(Control& control) {
  const int length = GetWindowTextLengthW(control.hwnd);
  std::wstring text(static_cast<size_t>(length), L'\0');
  GetWindowTextW(control.hwnd, text.data(), length + 1);
  // The control's length function measures the UTF-8 text in its own unit; text within the limit
  // becomes the new fallback.
  if (static_cast<int>(control.length(Narrow(text))) <= control.length_max) {
    control.last_good = text;
    return;
  }
  // Refused: the text goes back to what it was, the caret to where the typing was.
  DWORD caret = 0;
  // EM_GETSEL writes the selection start, which is the caret after typing, through wparam.
  SendMessageW(control.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  // How many characters the refused change added. Example: with last_good "abcd", pasting "xyz"
  // after "ab" gives "abxyzcd" with the caret at 5, so removed is 3 and the caret goes back to 2.
  const size_t removed = text.size() - std::min(text.size(), control.last_good.size());
  // SetWindowTextW sends EN_CHANGE again; the counter makes OnCommandMessage ignore it, so the
  // check does not run on its own reset.
  ++setting_from_code_;
  SetWindowTextW(control.hwnd, control.last_good.c_str());
  --setting_from_code_;
  const DWORD back = caret > removed ? static_cast<DWORD>(caret - removed) : 0;
  SendMessageW(control.hwnd, EM_SETSEL, back, back);
  MessageBeep(MB_OK);
}

INT_PTR Win32Window::OnNotify(const NMHDR& header) {
  Control* control = Find(static_cast<int>(header.idFrom));
  // Only list views are handled; other controls' notifications get default handling.
  if (!control || control->tmpl->kind != ControlKind::kListView) return FALSE;
  const int id = control->tmpl->id;
  switch (header.code) {
    case NM_CLICK:
      events_.OnListClick(id);
      return TRUE;
    case NM_DBLCLK:
      // iItem is -1 for a double click on no row.
      events_.OnListDoubleClick(id, reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return TRUE;
    case NM_RCLICK:
      ShowRowMenu(*control, reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return TRUE;
    case LVN_KEYDOWN:
      OnListKey(*control, reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
      return FALSE;
    default:
      return FALSE;
  }
}

void Win32Window::OnListKey(Control& control, WORD key) {
  // GetKeyState has its high bit set, which makes it negative, while Ctrl is down; without Ctrl no
  // shortcut applies.
  if (GetKeyState(VK_CONTROL) >= 0) return;
  for (const ListMenuItem& item : control.menu) {
    // The first item whose "Ctrl+" shortcut gives this key wins; items without such a shortcut
    // give 0.
    if (CtrlShortcutKey(item.shortcut) != key) continue;
    // The row is the focused one, or -1 when the list has none.
    const int row = static_cast<int>(
        SendMessageW(control.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    events_.OnListMenuCommand(control.tmpl->id, item.command, row);
    return;
  }
}

void Win32Window::ShowRowMenu(Control& control, int row) {
  POINT at{};
  // The menu opens at the mouse position as it is now.
  GetCursorPos(&at);
  // A click on no row, or a list without a row menu, opens the window's menu instead.
  if (row < 0 || control.menu.empty()) {
    ShowWindowMenu();  // the list's empty area
    return;
  }
  HMENU menu = CreatePopupMenu();
  for (const ListMenuItem& item : control.menu) {
    // Command 0 marks a separator.
    if (item.command == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string text = item.text;
    // Text after a tab is shown right-aligned in the menu, as the shortcut column.
    if (!item.shortcut.empty()) text += "\t" + item.shortcut;
    const UINT state =
        item.follows_control != 0 && !ControlEnabled(item.follows_control) ? MF_GRAYED : 0;
    AppendMenuW(menu, MF_STRING | state, static_cast<UINT_PTR>(item.command), Widen(text).c_str());
  }
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, so it can go to
  // OnListMenuCommand with the clicked row; 0 means the menu was dismissed.
  const int chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
  DestroyMenu(menu);
  if (chosen != 0) events_.OnListMenuCommand(control.tmpl->id, chosen, row);
}

void Win32Window::ShowWindowMenu() {
  POINT at{};
  GetCursorPos(&at);
  HMENU system = GetSystemMenu(hwnd_, FALSE);
  UpdateSystemMenuItems();
  const int chosen =
      TrackPopupMenu(system, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
  // Posted as WM_SYSCOMMAND, so it takes the same path as a choice from the title bar's menu:
  // Handle maps the program's ids, and the dialog manager does the system ones.
  if (chosen != 0) PostMessageW(hwnd_, WM_SYSCOMMAND, static_cast<WPARAM>(chosen), 0);
}

void Win32Window::UpdateSystemMenuItems() {
  HMENU system = hwnd_ ? GetSystemMenu(hwnd_, FALSE) : nullptr;
  if (!system) return;
  // Each system menu item tied to a control mirrors that control's enabled state; an unknown
  // control grays it.
  for (const auto& [menu_id, control] : system_menu_follows_) {
    EnableMenuItem(system, static_cast<UINT>(menu_id),
                   MF_BYCOMMAND | (ControlEnabled(control) ? MF_ENABLED : MF_GRAYED));
  }
}

bool Win32Window::ControlEnabled(int id) const {
  const Control* control = Find(id);
  // False for an unknown id or for a control without a window.
  return control && control->hwnd && IsWindowEnabled(control->hwnd);
}

void Win32Window::TrackFocus() {
  const int now = FocusedControl();
  if (now == last_focus_) return;
  const int previous = last_focus_;
  last_focus_ = now;
  // A move to no known control (-1) only updates last_focus_; moves made by code are not reported.
  if (now >= 0 && setting_from_code_ == 0) events_.OnFocusGained(now, previous);
}

void Win32Window::LayOut() {
  // Fixed-size windows keep their template places; WM_SIZE is also ignored before base_client_ is
  // measured, during creation.
  if (!hwnd_ || !template_.resizable || base_client_.cx == 0) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (client.right == 0 && client.bottom == 0) return;  // minimised
  for (const Control& c : controls_) {
    if (!c.hwnd) continue;
    const RECT& r = c.base_rect;
    // PlaceControl maps each control's base box from the base client size to the current one,
    // according to the control's style bits.
    const ControlBox box =
        PlaceControl({r.left, r.top, r.right - r.left, r.bottom - r.top}, c.tmpl->style,
                     base_client_.cx, base_client_.cy, client.right, client.bottom);
    SetWindowPos(c.hwnd, nullptr, box.left, box.top, box.width, box.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The whole client area is erased and redrawn, so nothing is left where controls used to be.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// --- Remembered layout and DPI ---

// Width and height the frame (borders, caption) adds to the client area.
SIZE Win32Window::FrameSize() const {
  static const auto adjust_for_dpi =
      User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  // Starting from an empty rectangle, the adjustment makes left and top negative, so width and
  // height are the frame's total.
  RECT r{0, 0, 0, 0};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  // The frame at the window's own DPI (its monitor's), where Windows can say it.
  if (!adjust_for_dpi || !adjust_for_dpi(&r, style, FALSE, ex_style, static_cast<UINT>(dpi_))) {
    // AdjustWindowRectEx works at the system DPI; FALSE in both calls means no menu bar.
    r = {0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
  }
  return {r.right - r.left, r.bottom - r.top};
}

// After OnInitDialog (the lists have their columns then) and before the window shows: the
// size, maximised state and column widths the window was last closed with.
void Win32Window::RestoreLayout() {
  // Runs once, and only for resizable windows that have a settings name; restored_ also lets
  // SaveLayout write.
  if (!hwnd_ || !template_.resizable || template_.settings_name.empty() || restored_) return;
  restored_ = true;
  std::vector<std::pair<int, size_t>> lists;
  for (const Control& c : controls_) {
    if (c.tmpl->kind != ControlKind::kListView || !c.hwnd) continue;
    const int columns = ColumnCount(c.hwnd);
    // ReadLayout is told each list's id and column count.
    if (columns > 0) lists.emplace_back(c.tmpl->id, static_cast<size_t>(columns));
  }
  const RememberedLayout layout = ReadLayout(template_.settings_name, lists);
  if (layout.client) {
    const SIZE frame = FrameSize();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    Extent available{};
    RECT work{};
    // If the monitor cannot be read, available stays 0 by 0 and the work area stays empty, and the
    // position is left alone below.
    if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      work = monitor.rcWork;
      available = {work.right - work.left - frame.cx, work.bottom - work.top - frame.cy};
    }
    // A size remembered from a larger screen is cut to this one.
    const Extent client =
        FitClientSize(*layout.client, dpi_, {base_client_.cx, base_client_.cy}, available);
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const int width = client.width + frame.cx;
    const int height = client.height + frame.cy;
    int x = now.left;
    int y = now.top;
    // Grown, it stays on the screen's work area.
    if (available.width > 0) {
      // Example: with a work area 0 to 1920 wide, x at 1500 and a width of 600, min(1500, 1320)
      // puts x at 1320; a window wider than the work area starts at its left edge.
      x = std::max<int>(work.left, std::min<int>(x, work.right - width));
      y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
    }
    SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // RunModal's ShowWindow applies the maximised state.
  restored_maximized_ = layout.maximized;
  for (const auto& [id, widths] : layout.column_widths) {
    HWND list = ListOf(id);
    for (size_t column = 0; list && column < widths.size(); ++column) {
      // Widths are stored at 96 DPI and scaled to the window's DPI; lists that are gone are
      // skipped.
      SendMessageW(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(ScalePixels(widths[column]), 0));
    }
  }
}

// On closing: the client size of the window's normal (not maximised) state, whether it was
// maximised, and its lists' column widths, all at 96 DPI.
void Win32Window::SaveLayout() {
  // Only a window whose layout was restored writes one, so windows without a settings name never
  // do.
  if (!restored_ || !hwnd_) return;
  RememberedLayout layout;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(hwnd_, &placement)) {
    const SIZE frame = FrameSize();
    // rcNormalPosition is the restored-state rectangle even while the window is maximised; it is
    // in workspace coordinates, but only its size is used.
    const RECT& normal = placement.rcNormalPosition;
    layout.client = PlausibleExtent(FromDpi(normal.right - normal.left - frame.cx, dpi_),
                                    FromDpi(normal.bottom - normal.top - frame.cy, dpi_));
    // A window minimised from the maximised state counts as maximised.
    layout.maximized =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED));
  }
  for (const Control& c : controls_) {
    if (c.tmpl->kind != ControlKind::kListView || !c.hwnd) continue;
    const int columns = ColumnCount(c.hwnd);
    std::vector<int> widths;
    for (int column = 0; column < columns; ++column) {
      const int px = static_cast<int>(SendMessageW(c.hwnd, LVM_GETCOLUMNWIDTH, column, 0));
      // Each width goes back to 96 DPI and is clamped to kMinColumnWidth through kMaxColumnWidth.
      widths.push_back(std::clamp(FromDpi(px, dpi_), kMinColumnWidth, kMaxColumnWidth));
    }
    // A list without columns is left out.
    if (!widths.empty()) layout.column_widths[c.tmpl->id] = std::move(widths);
  }
  WriteLayout(template_.settings_name, layout);
}

// Moved to a screen of another DPI: what the window holds in pixels (its template size, the
// controls' places, the column widths) is scaled to the new DPI, and the window takes the
// place and size Windows suggests; the controls are then laid out from the scaled places.
void Win32Window::OnDpiChanged(int dpi, const RECT& suggested) {
  if (dpi > 0 && dpi != dpi_) {
    const int old = dpi_;
    // MulDiv multiplies before dividing, with rounding; example: going from 96 to 144 DPI turns
    // 300 into 450.
    const auto scale = [&](LONG v) { return static_cast<LONG>(MulDiv(v, dpi, old)); };
    // base_client_ and the base rectangles are rescaled, so LayOut places controls from sizes at
    // the new DPI.
    base_client_ = {scale(base_client_.cx), scale(base_client_.cy)};
    for (Control& c : controls_) {
      RECT& r = c.base_rect;
      r = {scale(r.left), scale(r.top), scale(r.right), scale(r.bottom)};
      if (c.tmpl->kind != ControlKind::kListView || !c.hwnd) continue;
      for (int column = 0; column < ColumnCount(c.hwnd); ++column) {
        const int px = static_cast<int>(SendMessageW(c.hwnd, LVM_GETCOLUMNWIDTH, column, 0));
        // Column widths are scaled in place, since the list holds them in pixels.
        SendMessageW(c.hwnd, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(scale(px), 0));
      }
    }
    dpi_ = dpi;
  }
  // An unchanged or zero DPI still takes the rectangle Windows suggests.
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The move may leave the client size unchanged and so bring no WM_SIZE; LayOut runs here in any
  // case.
  LayOut();
  // Every control is drawn afresh: moved labels otherwise keep parts of their old text.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// --- Controls ---

void Win32Window::ShowControl(int id, bool show) {
  // SW_SHOWNA shows the control without activating it.
  if (Control* c = Find(id)) ShowWindow(c->hwnd, show ? SW_SHOWNA : SW_HIDE);
}

bool Win32Window::IsControlVisible(int id) const {
  const Control* c = Find(id);
  // Reads the control's own WS_VISIBLE bit, so a control counts as visible even while the dialog
  // itself is hidden.
  return c && (GetWindowLongPtrW(c->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Window::EnableControl(int id, bool enable) {
  if (Control* c = Find(id)) EnableWindow(c->hwnd, enable ? TRUE : FALSE);
}

bool Win32Window::IsControlEnabled(int id) const {
  const Control* c = Find(id);
  return c && IsWindowEnabled(c->hwnd);
}

void Win32Window::SetText(int id, const std::string& utf8) {
  Control* c = Find(id);
  if (!c) return;
  // The edit's own limit holds for typing only; a text set by code is cut here.
  const std::wstring wide =
      Widen(c->length_max >= 0
                ? platform::CutToLength(utf8, static_cast<size_t>(c->length_max), c->length)
                : platform::CutToUnits(utf8, c->char_limit));
  // The counter keeps EN_CHANGE from running the length check on this text.
  ++setting_from_code_;
  SetWindowTextW(c->hwnd, wide.c_str());
  --setting_from_code_;
  // The set text becomes the fallback that a refused edit returns to.
  c->last_good = wide;
}

std::string Win32Window::GetText(int id) const {
  const Control* c = Find(id);
  if (!c) return {};
  const int length = GetWindowTextLengthW(c->hwnd);
  // As in LabelText, the buffer has room for the terminator and is then cut to the count actually
  // copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(c->hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(0, got)));
  return Narrow(text);
}

void Win32Window::SetTextLimit(int id, int max_chars) {
  Control* c = Find(id);
  if (!c) return;
  // A plain limit replaces any length rule.
  c->length_max = -1;
  // The edit limits typing to max_chars; 0 gives the edit's own default limit, and a negative
  // value is treated as 0.
  SendMessageW(c->hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(0, max_chars)), 0);
  // A single-line edit never holds more than its limit, whoever sets the text: what it
  // holds already is cut too (the edit itself limits only what is typed). 0 lifts it.
  const bool single_line = c->tmpl->kind == ControlKind::kEdit && !(c->tmpl->style & kMultiLine);
  // Only single-line edits keep char_limit for text set by code; multi-line edits and other kinds
  // keep just the typing limit.
  c->char_limit = single_line && max_chars > 0 ? max_chars : -1;
  // Setting the current text again cuts what is already there to the limit.
  if (c->char_limit >= 0) SetText(id, GetText(id));
}

void Win32Window::SetTextLengthLimit(int id, int max, TextLength length) {
  Control* c = Find(id);
  if (!c) return;
  SendMessageW(c->hwnd, EM_SETLIMITTEXT, 0, 0);  // the length rule is the only limit
  c->char_limit = -1;
  c->length_max = max;
  c->length = std::move(length);
  // Cuts the current text to the rule and makes it last_good, the baseline that the first refused
  // edit returns to.
  SetText(id, GetText(id));
}

void Win32Window::SetCheck(int id, bool checked) {
  if (Control* c = Find(id)) {
    SendMessageW(c->hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

bool Win32Window::GetCheck(int id) const {
  const Control* c = Find(id);
  // The third state, BST_INDETERMINATE, reads as unchecked.
  return c && SendMessageW(c->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Window::SetFocus(int id) {
  Control* c = Find(id);
  if (!c) return;
  ++setting_from_code_;
  // TRUE in lparam marks wparam as a window handle; the dialog manager also moves the default
  // button.
  SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c->hwnd), TRUE);
  --setting_from_code_;
  // Updating the baseline keeps TrackFocus from reporting this move after the message.
  last_focus_ = FocusedControl();
}

int Win32Window::FocusedControl() const {
  if (!hwnd_) return -1;
  // The focus may be inside a control (the IP address field's parts): its direct child.
  for (HWND h = GetFocus(); h && h != hwnd_; h = GetParent(h)) {
    if (GetParent(h) != hwnd_) continue;
    for (const Control& c : controls_) {
      // A control with a negative id returns that id, and TrackFocus does not report it.
      if (c.hwnd == h) return c.tmpl->id;
    }
    return -1;
  }
  return -1;
}

int Win32Window::LineCount(int id) const {
  const Control* c = Find(id);
  return c ? static_cast<int>(SendMessageW(c->hwnd, EM_GETLINECOUNT, 0, 0)) : 0;
}

void Win32Window::ScrollToEnd(int id) {
  // WM_VSCROLL with SB_BOTTOM scrolls the control to its last line.
  if (Control* c = Find(id)) SendMessageW(c->hwnd, WM_VSCROLL, SB_BOTTOM, 0);
}

// --- List view ---

void Win32Window::InsertColumn(int list_id, int column, const std::string& header, int width_px) {
  HWND list = ListOf(list_id);
  if (!list) return;
  std::wstring text = Widen(header);
  LVCOLUMNW col{};
  // LVCF_SUBITEM ties the column to subitem index column, the index that AppendRow and SetCellText
  // use.
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  col.pszText = text.data();
  col.cx = ScalePixels(width_px);  // the widths are given at 96 DPI
  col.iSubItem = column;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
               reinterpret_cast<LPARAM>(&col));
}

void Win32Window::SetListFullRowSelect(int list_id, bool full_row_select, bool grid_lines) {
  HWND list = ListOf(list_id);
  if (!list) return;
  const DWORD mask = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  const DWORD bits =
      (full_row_select ? LVS_EX_FULLROWSELECT : 0u) | (grid_lines ? LVS_EX_GRIDLINES : 0u);
  // The mask limits the change to these two styles; the list's other extended styles stay as they
  // are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, bits);
}

int Win32Window::RowCount(int list_id) const {
  HWND list = ListOf(list_id);
  return list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int Win32Window::AppendRow(int list_id, const std::vector<std::string>& cells) {
  HWND list = ListOf(list_id);
  if (!list) return -1;
  std::wstring first = Widen(cells.empty() ? std::string() : cells[0]);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  // Inserting at the current count appends the row.
  item.iItem = RowCount(list_id);
  item.pszText = first.data();
  // Rows are changed with the counter held, like other changes made by code.
  ++setting_from_code_;
  const int row =
      static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // When the insert fails (-1), no cells are set and -1 is returned; an empty cells vector gives
  // one empty row.
  for (size_t column = 1; row >= 0 && column < cells.size(); ++column) {
    std::wstring text = Widen(cells[column]);
    LVITEMW sub{};
    sub.iSubItem = static_cast<int>(column);
    sub.pszText = text.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
  }
  --setting_from_code_;
  return row;
}

std::string Win32Window::CellText(int list_id, int row, int column) const {
  HWND list = ListOf(list_id);
  if (!list) return {};
  // A cell is read into a fixed buffer of 1024 characters; longer text comes back cut to what
  // fits.
  std::wstring text(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const int got = static_cast<int>(SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                reinterpret_cast<LPARAM>(&item)));
  // The message returns the number of characters copied.
  text.resize(static_cast<size_t>(std::max(0, got)));
  return Narrow(text);
}

void Win32Window::DeleteAllRows(int list_id) {
  if (HWND list = ListOf(list_id)) {
    ++setting_from_code_;
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    --setting_from_code_;
  }
}

void Win32Window::WidenColumnFor(int list_id, int column, const std::string& sample) {
  HWND list = ListOf(list_id);
  if (!list) return;
  const std::wstring text = Widen(sample);
  // The text's width plus the cell's margins on both sides.
  const int wanted = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                   reinterpret_cast<LPARAM>(text.c_str()))) +
                     ScalePixels(14);
  const int now = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
  // Example at 96 DPI: text 100 pixels wide wants 114, so a column of 90 grows to 114 and one of
  // 150 is kept. Columns are only ever widened here.
  if (now < wanted) SendMessageW(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(wanted, 0));
}

void Win32Window::SetCellText(int list_id, int row, int column, const std::string& utf8) {
  HWND list = ListOf(list_id);
  // Rows and columns outside the list are ignored.
  if (!list || row < 0 || column < 0 || row >= RowCount(list_id)) return;
  if (column >= ColumnCount(list)) return;
  std::wstring text = Widen(utf8);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  ++setting_from_code_;
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  --setting_from_code_;
}

std::vector<int> Win32Window::SelectedRows(int list_id) const {
  std::vector<int> rows;
  HWND list = ListOf(list_id);
  if (!list) return rows;
  int row = -1;
  // LVM_GETNEXTITEM searches after the given row, so starting at -1 finds the first selected row
  // and each result starts the next search. -1 ends the loop, which leaves the rows in ascending
  // order.
  while ((row = static_cast<int>(
              SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0) {
    rows.push_back(row);
  }
  return rows;
}

void Win32Window::SetListRowMenu(int list_id, const std::vector<ListMenuItem>& items) {
  // The items are copied, and ShowRowMenu and OnListKey read them; controls that are not list
  // views are ignored.
  if (Control* c = Find(list_id); c && c->tmpl->kind == ControlKind::kListView) c->menu = items;
}

// --- IP address field ---

void Win32Window::SetIpAddress(int id, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  if (Control* control = Find(id)) {
    ++setting_from_code_;
    // MAKEIPADDRESS puts the first part in the highest byte.
    SendMessageW(control->hwnd, IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
    --setting_from_code_;
  }
}

void Win32Window::ClearIpAddress(int id) {
  if (Control* control = Find(id)) {
    ++setting_from_code_;
    SendMessageW(control->hwnd, IPM_CLEARADDRESS, 0, 0);
    --setting_from_code_;
  }
}

IpAddressParts Win32Window::GetIpAddress(int id) const {
  IpAddressParts parts;
  const Control* control = Find(id);
  if (!control) return parts;
  DWORD address = 0;
  // IPM_GETADDRESS returns how many fields are not blank. Blank fields read as 0, so filled tells
  // an empty field from an entered 0.
  parts.filled = static_cast<int>(
      SendMessageW(control->hwnd, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
  parts.part[0] = static_cast<uint8_t>(FIRST_IPADDRESS(address));
  parts.part[1] = static_cast<uint8_t>(SECOND_IPADDRESS(address));
  parts.part[2] = static_cast<uint8_t>(THIRD_IPADDRESS(address));
  parts.part[3] = static_cast<uint8_t>(FOURTH_IPADDRESS(address));
  return parts;
}

// --- Drop-down list ---

void Win32Window::AddItem(int id, const std::string& item) {
  if (Control* c = Find(id)) {
    // The temporary wide string lives until the end of the statement, which covers the send.
    SendMessageW(c->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
  }
}

void Win32Window::SelectItem(int id, int index) {
  Control* c = Find(id);
  if (!c) return;
  // An index out of range selects nothing, as Windows documents it (Wine's combo box would
  // keep the item selected before).
  const auto count = static_cast<int>(SendMessageW(c->hwnd, CB_GETCOUNT, 0, 0));
  // Example: three items and index 5 give -1, which clears the selection.
  const int chosen = index >= 0 && index < count ? index : -1;
  SendMessageW(c->hwnd, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

int Win32Window::SelectedItem(int id) const {
  const Control* c = Find(id);
  // CB_GETCURSEL returns -1 (CB_ERR) when nothing is selected; an unknown id also gives -1.
  return c ? static_cast<int>(SendMessageW(c->hwnd, CB_GETCURSEL, 0, 0)) : -1;
}

// --- Progress bar ---

void Win32Window::SetProgress(int id, int value, int maximum) {
  Control* c = Find(id);
  if (!c || c->tmpl->kind != ControlKind::kProgressBar) return;
  // Example: a maximum of -5 gives a range of 0 to 0; a value of 150 with a maximum of 100 sets
  // 100.
  const int top = std::max(0, maximum);
  SendMessageW(c->hwnd, PBM_SETRANGE32, 0, top);
  SendMessageW(c->hwnd, PBM_SETPOS, static_cast<WPARAM>(std::clamp(value, 0, top)), 0);
}

// --- Window ---

void Win32Window::SetIcon(const IconImage& icon) {
  if (!hwnd_) return;
  // Each icon is made at the system's size for its slot.
  HICON big = CreateIconFromImage(icon, GetSystemMetrics(SM_CXICON));
  HICON small = CreateIconFromImage(icon, GetSystemMetrics(SM_CXSMICON));
  if (big) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (small) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  // The new icons are set before the old ones are destroyed, so the window never holds a destroyed
  // handle; the members own them until Destroy.
  if (icon_big_) DestroyIcon(icon_big_);
  if (icon_small_) DestroyIcon(icon_small_);
  icon_big_ = big;
  icon_small_ = small;
}

void Win32Window::AppendSystemMenuItem(int command, const std::string& text) {
  HMENU menu = hwnd_ ? GetSystemMenu(hwnd_, FALSE) : nullptr;
  if (!menu) return;
  const int menu_id = SystemMenuId(command);
  // Each single item gets its own separator before it.
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(menu_id), Widen(text).c_str());
}

void Win32Window::AppendSystemMenuItems(const std::vector<ListMenuItem>& items) {
  HMENU menu = hwnd_ ? GetSystemMenu(hwnd_, FALSE) : nullptr;
  if (!menu) return;
  // One separator opens the group; commands of 0 inside it add more.
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (const ListMenuItem& item : items) {
    if (item.command == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const int menu_id = SystemMenuId(item.command);
    // UpdateSystemMenuItems grays items tied to a control along with that control.
    if (item.follows_control != 0) system_menu_follows_[menu_id] = item.follows_control;
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(menu_id), Widen(item.text).c_str());
  }
}

int Win32Window::SystemMenuId(int command) {
  int menu_id = command;
  // A usable id lies below the system commands at 0xF000, has its low four bits clear (Handle
  // masks them off) and is not yet taken; otherwise one is made from the count. Example: command 5
  // has low bits set, so with an empty map it gets 0x1000; a following command 0x20 keeps 0x20.
  if (menu_id <= 0 || menu_id >= 0xF000 || (menu_id & 0xF) != 0 ||
      system_menu_commands_.contains(menu_id)) {
    menu_id = 0x1000 + 16 * static_cast<int>(system_menu_commands_.size());
  }
  // Maps the menu id back to the program's command for WM_SYSCOMMAND.
  system_menu_commands_[menu_id] = command;
  return menu_id;
}

void Win32Window::SetTimer(int timer_id, int period_ms) {
  // WM_TIMER then calls OnTimer with this id; a window without a handle gets no timer.
  if (hwnd_)
    ::SetTimer(hwnd_, static_cast<UINT_PTR>(timer_id), static_cast<UINT>(period_ms), nullptr);
}

void Win32Window::KillTimer(int timer_id) {
  if (hwnd_) ::KillTimer(hwnd_, static_cast<UINT_PTR>(timer_id));
}

// Owned by the window, so the box is modal to it; without a window it has no owner.
void Win32Window::MessageBox(const std::string& utf8) {
  ::MessageBoxW(hwnd_, Widen(utf8).c_str(), kMessageBoxCaption, MB_OK | MB_ICONWARNING);
}

void Win32Window::ShowTextWindow(const std::string& title, const std::string& utf8) {
  ShowTextDialog(hwnd_, title, utf8);
}

namespace {

// Runs the system's open or save dialog (ask) over owner with the program's filter kinds;
// the chosen path in UTF-8, or empty when cancelled. The program's files (cam.lst,
// ipset.txt) are named relative to the working folder, which the dialog must not move.
std::string AskFileName(HWND owner, BOOL(WINAPI* ask)(OPENFILENAMEW*), DWORD flags,
                        const std::string& title, const std::string& suggested_name,
                        const std::string& filter) {
  const SaveFilter kinds = SaveFilterOf(filter);
  const std::wstring wide_title = Widen(title);
  std::wstring path = Widen(suggested_name);
  // The buffer holds the suggested name followed by zeros, at least 32768 characters in all, and
  // nMaxFile gives the dialog all of it.
  path.resize(std::max<size_t>(path.size() + 1, 32768), L'\0');  // long paths too
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kinds.filter.c_str();
  // Index 1 is the first filter pair.
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = wide_title.c_str();
  // Without a default extension, none is appended to a typed name.
  dialog.lpstrDefExt = kinds.default_extension.empty() ? nullptr : kinds.default_extension.c_str();
  dialog.Flags = flags | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  if (!ask(&dialog)) return {};  // cancelled (or the dialog failed)
  // The dialog writes a terminated path; the string is cut at the first null.
  path.resize(wcsnlen(path.c_str(), path.size()));
  return Narrow(path);
}

}  // namespace

std::string Win32Window::AskSaveFileName(const std::string& title,
                                         const std::string& suggested_name,
                                         const std::string& filter) {
  if (!hwnd_) return {};
  // OFN_OVERWRITEPROMPT asks before an existing file is replaced; without a window there is no
  // dialog.
  return AskFileName(hwnd_, GetSaveFileNameW, OFN_OVERWRITEPROMPT, title, suggested_name, filter);
}

std::string Win32Window::AskOpenFileName(const std::string& title, const std::string& filter) {
  if (!hwnd_) return {};
  // The chosen file must exist, and no name is suggested.
  return AskFileName(hwnd_, GetOpenFileNameW, OFN_FILEMUSTEXIST, title, {}, filter);
}

void Win32Window::SetClipboardText(const std::string& utf8) {
  // Opening fails while another window holds the clipboard, and then nothing changes.
  if (!OpenClipboard(hwnd_)) return;
  EmptyClipboard();
  const std::wstring text = Widen(utf8);
  // Room for the text and its terminator, which are copied together below.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  // SetClipboardData needs moveable memory. Once it succeeds the system owns the memory, so it is
  // freed only when that call or the lock fails.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* at = GlobalLock(memory)) {
      std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(at));
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

bool Win32Window::OpenUrl(const std::string& url) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(hwnd_, L"open", Widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32.
  return result > 32;
}

// The queue is handed out shared, so holders may outlive the window; after Destroy, its wake posts
// nothing.
std::shared_ptr<NotificationTarget> Win32Window::notification_target() { return queue_; }

}  // namespace ardvix::platform::win32
