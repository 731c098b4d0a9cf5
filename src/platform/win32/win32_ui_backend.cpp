/*
 * Implements the Win32 side of UiBackend. Dialog windows become Win32Window objects owned by their
 * parent window's handle, and a standalone warning box is shown when no window exists.
 */
#include "platform/win32/win32_ui_backend.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <mutex>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_window.h"

namespace ardvix::platform::win32 {

void InitCommonControlsOnce() {
  static std::once_flag once;
  // call_once makes every backend and window share one registration, whichever of them calls
  // first.
  std::call_once(once, [] {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC =
        ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
  });
}

Win32UiBackend::Win32UiBackend() { InitCommonControlsOnce(); }

std::unique_ptr<Window> Win32UiBackend::CreateDialogWindow(const DialogTemplate& tmpl,
                                                           WindowEvents& events, Window* parent) {
  // The parent is taken to be a Win32Window; its handle becomes the owner, and there is none
  // without a parent.
  HWND owner = parent ? static_cast<Win32Window*>(parent)->hwnd() : nullptr;
  return std::make_unique<Win32Window>(tmpl, events, owner);
}

void Win32UiBackend::MessageBox(const std::string& utf8) {
  ::MessageBoxW(nullptr, Widen(utf8).c_str(), kMessageBoxCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace ardvix::platform::win32
