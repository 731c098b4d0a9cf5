#include "platform/win32/command_loop_win32.h"

#include "platform/win32/message_window.h"

#include <algorithm>

namespace ardvix::platform::win32 {

namespace {
constexpr UINT kWakeMessage = WM_APP + 7;
constexpr wchar_t kClassName[] = L"ArdvixCommandLoop";
}  // namespace

CommandLoop::CommandLoop(const Clock& clock, std::function<void(const Notification&)> handler)
    : clock_(clock), timers_(clock) {
  window_ = CreateMessageWindow(kClassName, WindowProc, this);
  HWND window = window_;
  // Called from the sending thread: a message wakes the loop, which then drains.
  queue_ = std::make_shared<NotificationQueue>(std::move(handler), [window] {
    if (window) PostMessageW(window, kWakeMessage, 0, 0);
  });
}

CommandLoop::~CommandLoop() {
  queue_->Close();
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK CommandLoop::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kWakeMessage) {
    auto* self = reinterpret_cast<CommandLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) self->queue_->Drain();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

bool CommandLoop::RunUntil(const std::function<bool()>& done, uint32_t max_ms) {
  const uint32_t start = clock_.TickCountMs();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    timers_.RunDue();
    queue_->Drain();
    if (done()) return true;
    const uint32_t spent = clock_.TickCountMs() - start;
    if (spent >= max_ms) return false;
    uint64_t wait = max_ms - spent;
    if (const auto next = timers_.MillisecondsToNext()) wait = std::min(wait, *next);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait), QS_ALLINPUT);
  }
}

}  // namespace ardvix::platform::win32
