// Keeps message boxes from opening inside one another. A modal box runs the event loop, so
// whatever the network brings while it is open is handled inside it; a handler that asks
// for a box there would otherwise nest a box per datagram, without limit.
//
// Threads: UI thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace ardvix::window {

class MessageBoxGate {
 public:
  using Sink = std::function<void(const std::string&)>;
  // Boxes waiting beyond this many go to the log: every handler that asks for a waiting box
  // has closed its channel first, so more than a few means something unforeseen.
  static constexpr size_t kMaxWaiting = 8;

  // show_box opens a modal box and returns when it has been closed; log appends a line.
  MessageBoxGate(Sink show_box, Sink log) : show_box_(std::move(show_box)), log_(std::move(log)) {}

  // Opens the box now, or, while a box is open, after it (and the ones waiting before it)
  // have closed.
  void Show(const std::string& text);
  // Opens the box now, or, while a box is open, appends the text to the log instead.
  void ShowOrLog(const std::string& text);

  bool box_open() const { return open_; }

 private:
  Sink show_box_;
  Sink log_;
  bool open_ = false;
  std::deque<std::string> waiting_;
};

}  // namespace ardvix::window
