// A TimerService whose time moves only when the test says so.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/timer_service.h"

namespace ardvix::testing {

class ManualTimers : public platform::TimerService {
 public:
  TimerId StartTimer(uint32_t ms, std::function<void()> due) override {
    const TimerId id = next_++;
    due_[{now_ + ms, id}] = std::move(due);
    return id;
  }
  void CancelTimer(TimerId id) override {
    for (auto it = due_.begin(); it != due_.end(); ++it) {
      if (it->first.second == id) {
        due_.erase(it);
        return;
      }
    }
  }
  // Moves time forward by ms, running what falls due in order.
  void Advance(uint64_t ms) {
    const uint64_t end = now_ + ms;
    while (!due_.empty() && due_.begin()->first.first <= end) {
      auto node = due_.extract(due_.begin());
      now_ = node.key().first;
      node.mapped()();
    }
    now_ = end;
  }
  size_t pending() const { return due_.size(); }

 private:
  uint64_t now_ = 0;
  TimerId next_ = 1;
  std::map<std::pair<uint64_t, TimerId>, std::function<void()>> due_;
};

}  // namespace ardvix::testing
