// One-shot timers kept by their due time on a clock; whoever runs the loop asks how long
// until the next is due and runs what is due (RunDue). The window's timers (WindowTimers)
// and the command line's loop are built on it.
//
// Threads: the loop's thread only. Lifetime: the clock outlives this object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/timer_service.h"

namespace ardvix::platform {

class ClockTimers : public TimerService {
 public:
  explicit ClockTimers(const Clock& clock);

  TimerId StartTimer(uint32_t ms, std::function<void()> due) override;
  void CancelTimer(TimerId id) override;

  // Runs every timer that is due, one at a time and each taken out before it runs (it may
  // start or cancel timers, or run a nested loop that calls RunDue again).
  void RunDue();
  // Milliseconds until the earliest timer is due (0 when one is overdue); nullopt when none
  // is waiting.
  std::optional<uint64_t> MillisecondsToNext();
  size_t pending() const { return due_.size(); }

  // Called after every start or cancel (the window re-arms its timer there).
  void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  uint64_t Now();  // milliseconds on a 64-bit count, so the clock's wrap does not matter

  const Clock& clock_;
  uint32_t last_tick_;
  uint64_t now_ = 0;
  TimerId next_id_ = 1;
  // By due time, then by id (the order they were started in).
  std::map<std::pair<uint64_t, TimerId>, std::function<void()>> due_;
  std::map<TimerId, uint64_t> due_time_of_;
  std::function<void()> changed_;
};

}  // namespace ardvix::platform
