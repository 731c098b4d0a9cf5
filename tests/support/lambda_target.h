// A notification target on the calling thread, as a window's target on its own thread: a
// call (PostCall, SendCall) runs at once; any other notification goes to the function.
#pragma once

#include <functional>
#include <utility>

#include "platform/window.h"

namespace ardvix::testing {

class LambdaTarget : public platform::NotificationTarget {
 public:
  LambdaTarget() = default;
  explicit LambdaTarget(std::function<void(const platform::Notification&)> f) : f_(std::move(f)) {}
  void Send(const platform::Notification& n) override { Run(n); }
  void Post(platform::Notification n) override { Run(n); }

 private:
  void Run(const platform::Notification& n) {
    if (n.call) {
      n.call();
    } else if (f_) {
      f_(n);
    }
  }
  std::function<void(const platform::Notification&)> f_;
};

}  // namespace ardvix::testing
