// A TimerService on one timer of a window: every one-shot timer is kept here by its due
// time on the clock, and the window's timer is set for the earliest of them. The window's
// owner hands its timer events to OnTimer.
//
// Threads: UI thread only. Lifetime: the window and the clock outlive this object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/clock.h"
#include "platform/timer_service.h"
#include "platform/window.h"

namespace ardvix::platform {

class WindowTimers : public TimerService {
 public:
  WindowTimers(Window& window, const Clock& clock, int window_timer_id);
  ~WindowTimers() override;
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;

  TimerId StartTimer(uint32_t ms, std::function<void()> due) override;
  void CancelTimer(TimerId id) override;

  // The window's timer event: runs what is due. True when timer_id is this object's.
  bool OnTimer(int timer_id);
  size_t pending() const { return due_.size(); }

 private:
  uint64_t Now();  // milliseconds on a 64-bit count, so the clock's wrap does not matter
  void Rearm();

  Window& window_;
  const Clock& clock_;
  const int window_timer_id_;
  uint32_t last_tick_;
  uint64_t now_ = 0;
  TimerId next_id_ = 1;
  // By due time, then by id (the order they were started in).
  std::map<std::pair<uint64_t, TimerId>, std::function<void()>> due_;
  std::map<TimerId, uint64_t> due_time_of_;
  bool armed_ = false;
};

}  // namespace ardvix::platform
