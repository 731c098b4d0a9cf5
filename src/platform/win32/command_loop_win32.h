// The event loop of the command line on Windows (no window of the program's own): the
// thread's message queue carries the sockets' readiness (SocketEvents) and the wakes of
// notifications from other threads (the ping worker); one-shot timers run between messages.
// One thread only: the one that runs it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/clock_timers.h"
#include "platform/notification_queue.h"
#include "platform/window.h"

namespace ardvix::platform::win32 {

class CommandLoop {
 public:
  CommandLoop(const Clock& clock, std::function<void(const Notification&)> handler);
  ~CommandLoop();
  CommandLoop(const CommandLoop&) = delete;
  CommandLoop& operator=(const CommandLoop&) = delete;

  TimerService& timers() { return timers_; }
  std::shared_ptr<NotificationTarget> target() { return queue_; }

  // Runs until done() holds or max_ms have passed; true when done() held.
  bool RunUntil(const std::function<bool()>& done, uint32_t max_ms);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  const Clock& clock_;
  ClockTimers timers_;
  std::shared_ptr<NotificationQueue> queue_;
  HWND window_ = nullptr;  // message-only: the wakes of the notification queue
};

}  // namespace ardvix::platform::win32
