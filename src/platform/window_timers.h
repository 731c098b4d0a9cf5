// A TimerService on one timer of a window: the one-shot timers are kept by their due time
// (ClockTimers), and the window's timer is set for the earliest of them. The window's owner
// hands its timer events to OnTimer.
//
// Threads: UI thread only. Lifetime: the window and the clock outlive this object.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/clock_timers.h"
#include "platform/timer_service.h"
#include "platform/window.h"

namespace ardvix::platform {

class WindowTimers : public TimerService {
 public:
  WindowTimers(Window& window, const Clock& clock, int window_timer_id);
  ~WindowTimers() override;
  WindowTimers(const WindowTimers&) = delete;
  WindowTimers& operator=(const WindowTimers&) = delete;

  TimerId StartTimer(uint32_t ms, std::function<void()> due) override {
    return timers_.StartTimer(ms, std::move(due));
  }
  void CancelTimer(TimerId id) override { timers_.CancelTimer(id); }

  // The window's timer event: runs what is due. True when timer_id is this object's.
  bool OnTimer(int timer_id);
  size_t pending() const { return timers_.pending(); }

 private:
  void Rearm();

  Window& window_;
  const int window_timer_id_;
  ClockTimers timers_;
  bool armed_ = false;
};

}  // namespace ardvix::platform
