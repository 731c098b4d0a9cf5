/*
 * Orders one-shot timers by a 64-bit due time and then id, with a second map from id to due time
 * so CancelTimer can find the entry; Now widens the 32-bit tick count so due times never wrap.
 */
#include "platform/clock_timers.h"

namespace ardvix::platform {

ClockTimers::ClockTimers(const Clock& clock) : clock_(clock), last_tick_(clock.TickCountMs()) {}

uint64_t ClockTimers::Now() {
  const uint32_t tick = clock_.TickCountMs();
  // The unsigned difference stays right across the tick's wrap: last_tick_ 4294967290 and tick 4
  // add 10 ms.
  now_ += static_cast<uint32_t>(tick - last_tick_);
  last_tick_ = tick;
  return now_;
}

TimerService::TimerId ClockTimers::StartTimer(uint32_t ms, std::function<void()> due) {
  const TimerId id = next_id_++;
  const uint64_t at = Now() + ms;
  due_.emplace(std::make_pair(at, id), std::move(due));
  due_time_of_[id] = at;
  if (changed_) changed_();
  return id;
}

void ClockTimers::CancelTimer(TimerId id) {
  const auto it = due_time_of_.find(id);
  if (it == due_time_of_.end()) return;
  due_.erase({it->second, id});
  due_time_of_.erase(it);
  if (changed_) changed_();
}

void ClockTimers::RunDue() {
  for (;;) {
    if (due_.empty() || due_.begin()->first.first > Now()) return;
    // The timer leaves both maps before its callback runs, so a callback that cancels its own id
    // does nothing.
    auto node = due_.extract(due_.begin());
    due_time_of_.erase(node.key().second);
    node.mapped()();
  }
}

std::optional<uint64_t> ClockTimers::MillisecondsToNext() {
  if (due_.empty()) return std::nullopt;
  const uint64_t now = Now();
  const uint64_t first = due_.begin()->first.first;
  return first > now ? first - now : 0;
}

}  // namespace ardvix::platform
