#include "platform/win32/socket_events.h"

#include "platform/win32/message_window.h"

namespace ardvix::platform::win32 {

namespace {

constexpr UINT kSocketMessage = WM_APP + 1;  // WSAAsyncSelect: wParam the socket
constexpr UINT kWakeMessage = WM_APP + 2;    // a wake of the socket in wParam
constexpr wchar_t kClassName[] = L"ArdvixSocketEvents";

}  // namespace

SocketEvents::SocketEvents() { window_ = CreateMessageWindow(kClassName, WindowProc, this); }

SocketEvents::~SocketEvents() {
  if (window_) DestroyWindow(window_);
}

bool SocketEvents::Watch(SOCKET s, std::function<void()> on_readable) {
  if (!window_) return false;
  if (WSAAsyncSelect(s, window_, kSocketMessage, FD_READ) != 0) return false;
  watched_[s] = std::move(on_readable);
  return true;
}

void SocketEvents::Forget(SOCKET s) {
  if (watched_.erase(s) > 0 && window_) WSAAsyncSelect(s, window_, 0, 0);
}

void SocketEvents::PostWake(SOCKET s) {
  if (window_) PostMessageW(window_, kWakeMessage, static_cast<WPARAM>(s), 0);
}

void SocketEvents::Dispatch(SOCKET s) {
  const auto found = watched_.find(s);
  if (found == watched_.end()) return;  // a message left from a closed socket
  // The callback may close or destroy its socket: it runs from a copy.
  const std::function<void()> callback = found->second;
  if (callback) callback();
}

LRESULT CALLBACK SocketEvents::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kSocketMessage || message == kWakeMessage) {
    auto* self = reinterpret_cast<SocketEvents*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // A read event, or a wake; errors on the socket show in the next receive as well.
    if (self) self->Dispatch(static_cast<SOCKET>(wparam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace ardvix::platform::win32
