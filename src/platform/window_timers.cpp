/*
 * Ties a ClockTimers queue to one window timer: each change to the queue calls Rearm, which sets
 * the window timer to the wait until the earliest due timer or kills it when none is left, and
 * OnTimer runs what is due.
 */
#include "platform/window_timers.h"

#include <algorithm>
#include <limits>

namespace ardvix::platform {

WindowTimers::WindowTimers(Window& window, const Clock& clock, int window_timer_id)
    : window_(window), window_timer_id_(window_timer_id), timers_(clock) {
  timers_.SetChanged([this] { Rearm(); });
}

WindowTimers::~WindowTimers() {
  if (armed_) window_.KillTimer(window_timer_id_);
}

void WindowTimers::Rearm() {
  const auto wait = timers_.MillisecondsToNext();
  if (!wait) {
    if (armed_) window_.KillTimer(window_timer_id_);
    armed_ = false;
    return;
  }
  // At least 1 ms: a window timer of 0 would fire on every pass of the loop.
  const int period = static_cast<int>(
      std::clamp<uint64_t>(*wait, 1, static_cast<uint64_t>(std::numeric_limits<int>::max())));
  window_.SetTimer(window_timer_id_, period);
  armed_ = true;
}

bool WindowTimers::OnTimer(int timer_id) {
  if (timer_id != window_timer_id_) return false;
  timers_.RunDue();
  // Rearm after RunDue, so that the window timer matches the timers that are left and any that the
  // due callbacks started.
  Rearm();
  return true;
}

}  // namespace ardvix::platform
