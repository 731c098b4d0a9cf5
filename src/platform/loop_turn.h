// The turn of a command loop that is the same on every system: the timers that are due and
// the queued notifications run, then the loop learns whether it is done, out of time, or
// may sleep until the next timer (never past its end). Each system only waits its own way
// (poll on Linux, the thread's message queue on Windows).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/clock_timers.h"
#include "platform/notification_queue.h"

namespace ardvix::platform {

struct LoopTurn {
  enum class End { kDone, kTimeUp, kWait } end;
  uint32_t wait_ms;  // with kWait: how long the loop may sleep
};

// start: the clock's tick count when the loop began; max_ms: how long it may run.
LoopTurn RunLoopTurn(const Clock& clock, ClockTimers& timers, NotificationQueue& queue,
                     uint32_t start, uint32_t max_ms, const std::function<bool()>& done);

}  // namespace ardvix::platform
