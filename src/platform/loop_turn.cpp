/*
 * Runs the timers and notifications once, then decides the loop's next step.
 */
#include "platform/loop_turn.h"

#include <algorithm>

namespace ardvix::platform {

LoopTurn RunLoopTurn(const Clock& clock, ClockTimers& timers, NotificationQueue& queue,
                     uint32_t start, uint32_t max_ms, const std::function<bool()>& done) {
  timers.RunDue();
  queue.Drain();
  if (done()) return {LoopTurn::End::kDone, 0};
  // Unsigned subtraction stays correct across the tick count's wrap: start 4294967290 and now 10
  // give 16.
  const uint32_t spent = clock.TickCountMs() - start;
  if (spent >= max_ms) return {LoopTurn::End::kTimeUp, 0};
  uint64_t wait = max_ms - spent;
  // With 500 ms left and a timer due in 120, the loop waits 120.
  if (const auto next = timers.MillisecondsToNext()) wait = std::min(wait, *next);
  return {LoopTurn::End::kWait, static_cast<uint32_t>(wait)};
}

}  // namespace ardvix::platform
