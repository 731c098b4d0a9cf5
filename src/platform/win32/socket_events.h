// A hidden message-only window of the UI thread that Winsock tells, through WSAAsyncSelect,
// when a socket has a datagram waiting. Readiness thus comes through the window's own
// message loop, also from the nested loops of modal windows and message boxes.
//
// Threads: UI thread only.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <map>

namespace ardvix::platform::win32 {

class SocketEvents {
 public:
  SocketEvents();
  ~SocketEvents();
  SocketEvents(const SocketEvents&) = delete;
  SocketEvents& operator=(const SocketEvents&) = delete;

  bool ok() const { return window_ != nullptr; }
  // Calls on_readable (from the message loop) whenever the socket has data; after Forget
  // nothing more is called for it. The socket becomes non-blocking.
  bool Watch(SOCKET s, std::function<void()> on_readable);
  void Forget(SOCKET s);
  // Calls wake once, later, from the message loop (a readiness of the socket's own queue).
  void PostWake(SOCKET s);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Dispatch(SOCKET s);

  HWND window_ = nullptr;
  std::map<SOCKET, std::function<void()>> watched_;
};

}  // namespace ardvix::platform::win32
