/*
 * Runs the command line's event loop on a hidden message window. Other threads wake the loop by
 * posting a private message, and the handler for that message drains the notification queue on
 * this thread. RunUntil alternates between dispatching every waiting message and a loop turn that
 * decides whether to finish, give up at the deadline, or wait.
 */
#include "platform/win32/command_loop_win32.h"

#include "platform/loop_turn.h"
#include "platform/win32/message_window.h"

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
    const LoopTurn turn = RunLoopTurn(clock_, timers_, *queue_, start, max_ms, done);
    if (turn.end != LoopTurn::End::kWait) return turn.end == LoopTurn::End::kDone;
    // Sleeps until any message arrives or the turn's wait runs out, then dispatches and turns
    // again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, turn.wait_ms, QS_ALLINPUT);
  }
}

}  // namespace ardvix::platform::win32
