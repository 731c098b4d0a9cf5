// Creates Win32 dialog windows, and the message box for when there is no window.
#pragma once

#include <windows.h>
// The interface's MessageBox, not the <windows.h> macro (the API is called as MessageBoxW).
#undef MessageBox

#include "platform/window.h"

namespace ardvix::platform::win32 {

// The common controls (list view, IP address field) are registered once, before the first
// window; the application's manifest asks for their version 6.
void InitCommonControlsOnce();

class Win32UiBackend : public UiBackend {
 public:
  Win32UiBackend();
  std::unique_ptr<Window> CreateDialogWindow(const DialogTemplate& tmpl, WindowEvents& events,
                                             Window* parent) override;
  void MessageBox(const std::string& utf8) override;
};

// The caption of every message box.
inline constexpr wchar_t kMessageBoxCaption[] = L"ardvix";

}  // namespace ardvix::platform::win32
