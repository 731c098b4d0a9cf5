// One-shot timers for code that runs on the UI thread without a window's timer ids of its
// own: the device exchanges' retransmissions and deadlines.
//
// Threads: UI thread only; `due` runs from the event loop (or from a nested loop that a
// handler runs). Cancelling from inside `due`, or cancelling an id that has already fired
// or been cancelled, is safe and does nothing more.
#pragma once

#include <cstdint>
#include <functional>

namespace ardvix::platform {

class TimerService {
 public:
  using TimerId = uint64_t;  // never 0
  virtual ~TimerService() = default;
  virtual TimerId StartTimer(uint32_t ms, std::function<void()> due) = 0;
  virtual void CancelTimer(TimerId id) = 0;
};

}  // namespace ardvix::platform
