// The rows every window backend runs (support/window_conformance.h), on the Win32 backend
// with the input an operator's mouse and keyboard give: SendInput, which the system turns
// into mouse and key messages in the thread's queue (hit-tested, focused, double clicks
// made by the system's own timing), taken from there through the window's own loop.
// Cross-built with MinGW-w64 and run under Wine (tests/win32/run_window_rows.py).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
// The interface's MessageBox, not the <windows.h> macro.
#undef MessageBox

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win32_ui_backend.h"
#include "platform/win32/win32_window.h"
#include "support/window_conformance.h"

namespace ardvix::platform::win32 {
namespace {

using testsupport::RecordingEvents;
using testsupport::WindowRow;

Win32Window& Of(Window& w) { return static_cast<Win32Window&>(w); }

HWND ControlOf(Window& w, int id) { return GetDlgItem(Of(w).hwnd(), id); }

POINT CentreOnScreen(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

INPUT MouseInput(DWORD flags, POINT at = {}) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute positions are given in 0..65535 over the primary screen.
    in.mi.dx = MulDiv(at.x, 65535, std::max(1, GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = MulDiv(at.y, 65535, std::max(1, GetSystemMetrics(SM_CYSCREEN) - 1));
  }
  return in;
}

INPUT KeyInput(WORD vk, WORD scan, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = scan;
  in.ki.dwFlags = flags;
  return in;
}

void Send(std::vector<INPUT> inputs) {
  const UINT sent =
      SendInput(static_cast<UINT>(inputs.size()), inputs.data(), static_cast<int>(sizeof(INPUT)));
  EXPECT_EQ(sent, inputs.size()) << "SendInput failed (error " << GetLastError() << ")";
}

// The key presses that type one UTF-16 unit: its own key (with Shift when the layout needs
// it) where the keyboard has one, else the character itself (as an input method gives it).
void AppendTyping(std::vector<INPUT>& keys, wchar_t c) {
  const SHORT scan = c < 0x80 ? VkKeyScanW(c) : SHORT(-1);
  if (scan == -1 || (HIBYTE(scan) & ~1) != 0) {
    keys.push_back(KeyInput(0, c, KEYEVENTF_UNICODE));
    keys.push_back(KeyInput(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    return;
  }
  const bool shift = (HIBYTE(scan) & 1) != 0;
  const auto vk = static_cast<WORD>(LOBYTE(scan));
  if (shift) keys.push_back(KeyInput(VK_SHIFT, 0, 0));
  keys.push_back(KeyInput(vk, 0, 0));
  keys.push_back(KeyInput(vk, 0, KEYEVENTF_KEYUP));
  if (shift) keys.push_back(KeyInput(VK_SHIFT, 0, KEYEVENTF_KEYUP));
}

std::wstring Wide(const std::string& utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The four part edits of an IP address field, left to right.
std::vector<HWND> AddressParts(HWND field) {
  std::vector<HWND> parts;
  for (HWND child = GetWindow(field, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    parts.push_back(child);
  }
  std::sort(parts.begin(), parts.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return parts;
}

// The function a modal run calls once its loop runs (a thread timer's procedure).
std::function<void()>* g_while_running = nullptr;

void CALLBACK StartWhileRunning(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (!g_while_running) return;
  const std::function<void()> run = *g_while_running;
  g_while_running = nullptr;
  run();
}

class Win32Operator : public testsupport::Operator {
 public:
  UiBackend& backend() override { return backend_; }

  std::unique_ptr<Window> Show(const DialogTemplate& tmpl, RecordingEvents& events) override {
    auto window = backend_.CreateDialogWindow(tmpl, events, nullptr);
    Win32Window& w = Of(*window);
    EXPECT_TRUE(w.created());
    live_.push_back({&w, w.hwnd()});
    ShowWindow(w.hwnd(), SW_SHOW);
    SetForegroundWindow(w.hwnd());
    Settle();
    return window;
  }

  void Click(Window& w, int id) override { ClickAt(CentreOnScreen(ControlOf(w, id))); }

  void Type(Window& w, int id, const std::string& utf8) override {
    w.SetFocus(id);
    std::vector<INPUT> keys;
    for (const wchar_t c : Wide(utf8)) AppendTyping(keys, c);
    Send(std::move(keys));
    Settle();
  }

  void TypeAddress(Window& w, int id, const std::string& keys) override {
    const std::vector<HWND> parts = AddressParts(ControlOf(w, id));
    ASSERT_EQ(parts.size(), 4u);
    ::SetFocus(parts[0]);
    Settle();
    std::vector<INPUT> presses;
    for (const wchar_t c : Wide(keys)) {
      if (c == L'>') {
        presses.push_back(KeyInput(VK_RIGHT, 0, 0));
        presses.push_back(KeyInput(VK_RIGHT, 0, KEYEVENTF_KEYUP));
      } else {
        AppendTyping(presses, c);
      }
    }
    Send(std::move(presses));
    Settle();
  }

  void PressEnter(Window& w, int focus_id) override {
    w.SetFocus(focus_id);
    PressKey(VK_RETURN);
  }
  void PressEscape(Window&) override { PressKey(VK_ESCAPE); }
  // A click on the close box in the caption (drawn by Wine itself for a window no window
  // manager decorates, as by Windows), found where the window says a point is the close box.
  void CloseBox(Window& w) override {
    HWND hwnd = Of(w).hwnd();
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    for (int y = frame.top; y < frame.top + GetSystemMetrics(SM_CYCAPTION) * 2; ++y) {
      for (int x = frame.right - 1; x > (frame.left + frame.right) / 2; --x) {
        if (SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
          ClickAt({x, y});
          return;
        }
      }
    }
    ADD_FAILURE() << "no close box in the window's caption";
  }

  void ClickThenDoubleClick(Window& w, int list_id, int row) override {
    HWND list = ControlOf(w, list_id);
    POINT at{};
    if (row >= 0) {
      RECT cell{};
      cell.top = 1;  // the second column
      cell.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&cell));
      at = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    } else {
      RECT client{};
      GetClientRect(list, &client);
      at = {10, client.bottom - 3};
    }
    LVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.iItem >= 0, row >= 0);
    ClientToScreen(list, &at);
    // Both clicks at once, as a quick hand gives them: the system stamps them close
    // together and makes the second a double click, however busy the machine is.
    Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MouseInput(MOUSEEVENTF_LEFTUP), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MouseInput(MOUSEEVENTF_LEFTUP)});
    Settle();
  }

  void ChooseNextItem(Window& w, int dropdown_id) override {
    w.SetFocus(dropdown_id);
    PressKey(VK_DOWN);
  }

  void ClickInto(Window& w, int id, int part) override {
    HWND control = ControlOf(w, id);
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    if (lstrcmpiA(kind, WC_IPADDRESSA) == 0) control = AddressParts(control).at(part);
    ClickAt(CentreOnScreen(control));
  }

  void Wait(int ms) override { Pump(static_cast<ULONGLONG>(ms)); }

  bool WaitUntil(const std::function<bool()>& done, int limit_ms) override {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limit_ms);
    while (!done() && GetTickCount64() < end) Pump(5);
    return done();
  }

  int RunModal(Window& w, const std::function<void()>& while_running) override {
    Win32Window& window = Of(w);
    live_.push_back({&window, window.hwnd()});
    std::function<void()> start = [this, while_running] {
      Settle();
      while_running();
    };
    g_while_running = &start;
    SetTimer(nullptr, 0, 0, StartWhileRunning);
    const int result = w.RunModal();
    g_while_running = nullptr;
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [&](const Live& l) { return l.window == &window; }),
                live_.end());
    return result;
  }

 private:
  struct Live {
    Win32Window* window;
    HWND hwnd;
  };

  void PressKey(WORD vk) {
    Send({KeyInput(vk, 0, 0), KeyInput(vk, 0, KEYEVENTF_KEYUP)});
    Settle();
  }

  void ClickAt(POINT at) {
    Send({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MouseInput(MOUSEEVENTF_LEFTUP)});
    Settle();
  }

  // The window a message goes through: the shown one it belongs to, else the innermost
  // (a modal run's window takes every message of the thread, as its own loop does).
  Win32Window* WindowFor(HWND target) {
    HWND top = target ? GetAncestor(target, GA_ROOT) : nullptr;
    Win32Window* innermost = nullptr;
    for (const Live& l : live_) {
      if (!IsWindow(l.hwnd)) continue;
      innermost = l.window;
    }
    for (const Live& l : live_) {
      if (IsWindow(l.hwnd) && l.hwnd == top) return l.window;
    }
    return innermost;
  }

  // Takes one message from the queue and handles it; false when there was none.
  bool HandleOne(bool* was_input) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    // Timer ticks (the caret's blink too) and painting come on their own, input or not.
    constexpr UINT kSystemTimer = 0x0118;
    if (was_input) {
      *was_input =
          msg.message != WM_TIMER && msg.message != kSystemTimer && msg.message != WM_PAINT;
    }
    if (Win32Window* w = WindowFor(msg.hwnd)) {
      w->HandleMessage(msg);
    } else {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return true;
  }

  // Handles messages for ms milliseconds.
  void Pump(ULONGLONG ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
      if (HandleOne(nullptr)) continue;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
  }

  // Handles messages until no input and no posted message has come for a while (timer
  // ticks and painting do not count), at most two seconds: the input sent has then been
  // taken and everything it caused has run.
  void Settle() {
    constexpr ULONGLONG kQuiet = 40;
    const ULONGLONG limit = GetTickCount64() + 2000;
    ULONGLONG last = GetTickCount64();
    for (ULONGLONG now = last; now < limit && now - last < kQuiet; now = GetTickCount64()) {
      bool was_input = false;
      if (HandleOne(&was_input)) {
        if (was_input) last = GetTickCount64();
        continue;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(kQuiet - (now - last)),
                                QS_ALLINPUT);
    }
  }

  Win32UiBackend backend_;
  std::vector<Live> live_;
};

// Wine names itself through an export of its ntdll that Windows' lacks.
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

class Win32WindowRows : public ::testing::TestWithParam<WindowRow> {};

TEST_P(Win32WindowRows, LeaveTheirLog) {
  const WindowRow& row = GetParam();
  if (row.wine_cannot_show && UnderWine())
    GTEST_SKIP() << "Wine cannot show: " << row.wine_cannot_show;
  Win32Operator op;
  RecordingEvents events;
  auto window = row.runs_modally ? op.Build(testsupport::SampleTemplate(), events)
                                 : op.Show(testsupport::SampleTemplate(), events);
  row.act(op, *window, events);
  EXPECT_EQ(events.log, row.log);
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32WindowRows, ::testing::ValuesIn(testsupport::WindowRows()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::platform::win32
