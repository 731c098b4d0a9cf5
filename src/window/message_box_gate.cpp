#include "window/message_box_gate.h"

namespace ardvix::window {

void MessageBoxGate::Show(const std::string& text) {
  if (open_) {
    if (waiting_.size() < kMaxWaiting) {
      waiting_.push_back(text);
    } else {
      log_(text);
    }
    return;
  }
  open_ = true;
  show_box_(text);
  // Boxes asked for while it was open follow one after the other, never one inside another.
  while (!waiting_.empty()) {
    const std::string next = std::move(waiting_.front());
    waiting_.pop_front();
    show_box_(next);
  }
  open_ = false;
}

void MessageBoxGate::ShowOrLog(const std::string& text) {
  if (open_) {
    log_(text);
    return;
  }
  Show(text);
}

}  // namespace ardvix::window
