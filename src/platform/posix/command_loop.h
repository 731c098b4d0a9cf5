// The event loop of the command line (no window, no Qt): sockets through a poll() watcher,
// one-shot timers, and notifications from other threads (the ping worker) handed over
// through a self-pipe. One thread only: the one that runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/clock_timers.h"
#include "platform/notification_queue.h"
#include "platform/posix/poll_readiness_watcher.h"
#include "platform/window.h"

namespace ardvix::platform {

class CommandLoop {
 public:
  // handler: runs on the loop's thread for each notification sent or posted to target().
  CommandLoop(const Clock& clock, std::function<void(const Notification&)> handler);
  ~CommandLoop();
  CommandLoop(const CommandLoop&) = delete;
  CommandLoop& operator=(const CommandLoop&) = delete;

  ReadinessWatcher& watcher() { return watcher_; }
  TimerService& timers() { return timers_; }
  std::shared_ptr<NotificationTarget> target() { return queue_; }

  // Runs until done() holds or max_ms have passed; true when done() held.
  bool RunUntil(const std::function<bool()>& done, uint32_t max_ms);

 private:
  const Clock& clock_;
  PollReadinessWatcher watcher_;
  ClockTimers timers_;
  std::shared_ptr<NotificationQueue> queue_;
  int wake_read_ = -1;
  int wake_write_ = -1;
};

}  // namespace ardvix::platform
