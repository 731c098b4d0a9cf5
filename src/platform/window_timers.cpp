#include "platform/window_timers.h"

#include <algorithm>
#include <limits>

namespace ardvix::platform {

WindowTimers::WindowTimers(Window& window, const Clock& clock, int window_timer_id)
    : window_(window),
      clock_(clock),
      window_timer_id_(window_timer_id),
      last_tick_(clock.TickCountMs()) {}

WindowTimers::~WindowTimers() {
  if (armed_) window_.KillTimer(window_timer_id_);
}

uint64_t WindowTimers::Now() {
  const uint32_t tick = clock_.TickCountMs();
  now_ += static_cast<uint32_t>(tick - last_tick_);
  last_tick_ = tick;
  return now_;
}

TimerService::TimerId WindowTimers::StartTimer(uint32_t ms, std::function<void()> due) {
  const TimerId id = next_id_++;
  const uint64_t at = Now() + ms;
  due_.emplace(std::make_pair(at, id), std::move(due));
  due_time_of_[id] = at;
  Rearm();
  return id;
}

void WindowTimers::CancelTimer(TimerId id) {
  const auto it = due_time_of_.find(id);
  if (it == due_time_of_.end()) return;
  due_.erase({it->second, id});
  due_time_of_.erase(it);
  Rearm();
}

void WindowTimers::Rearm() {
  if (due_.empty()) {
    if (armed_) window_.KillTimer(window_timer_id_);
    armed_ = false;
    return;
  }
  const uint64_t now = Now();
  const uint64_t first = due_.begin()->first.first;
  const uint64_t wait = first > now ? first - now : 0;
  // At least 1 ms: a window timer of 0 would fire on every pass of the loop.
  const int period = static_cast<int>(
      std::clamp<uint64_t>(wait, 1, static_cast<uint64_t>(std::numeric_limits<int>::max())));
  window_.SetTimer(window_timer_id_, period);
  armed_ = true;
}

bool WindowTimers::OnTimer(int timer_id) {
  if (timer_id != window_timer_id_) return false;
  // One at a time, taken out before it runs: a callback may start or cancel timers, or run
  // a nested loop in which this timer fires again.
  for (;;) {
    if (due_.empty() || due_.begin()->first.first > Now()) break;
    auto node = due_.extract(due_.begin());
    due_time_of_.erase(node.key().second);
    node.mapped()();
  }
  Rearm();
  return true;
}

}  // namespace ardvix::platform
