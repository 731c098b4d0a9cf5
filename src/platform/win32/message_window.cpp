/*
 * Registers a window class and creates a message-only window whose user data holds the owner
 * pointer, so a static window procedure can find its object again.
 */
#include "platform/win32/message_window.h"

namespace ardvix::platform::win32 {

HWND CreateMessageWindow(const wchar_t* class_name, WNDPROC procedure, void* owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);  // fails harmlessly when already registered
  HWND window =
      CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  // Until this runs the user data is zero, so a procedure reading it must allow for null.
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return window;
}

}  // namespace ardvix::platform::win32
