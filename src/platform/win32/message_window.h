// A message-only window (HWND_MESSAGE) whose window procedure finds its owner through
// GWLP_USERDATA: the way the command loop and the socket events are woken on their thread.
#pragma once

#include <windows.h>

namespace ardvix::platform::win32 {

// Registers class_name with procedure (harmless when already registered) and creates the
// window with owner in its user data; nullptr when the system refuses.
HWND CreateMessageWindow(const wchar_t* class_name, WNDPROC procedure, void* owner);

}  // namespace ardvix::platform::win32
