// What every flow writes to: the status line, the log and modal message boxes. The main
// window implements it; its flows reach it through MainWindowView, and a failed receive's
// boxes (HandleFailedReceive) are shown through it.
//
// One box at a time: a box runs the event loop while it is open, so a network handler can
// run inside it and ask for a box of its own. That box never opens inside the open one.
#pragma once

#include <string>

namespace ardvix::window {

class OperatorOutput {
 public:
  virtual ~OperatorOutput() = default;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void AppendLine(const std::string& text) = 0;
  // A modal box. With no box open it returns when the operator has closed it; asked for
  // while a box is open, it returns at once and the box opens after the open one has closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // A box about a datagram that is not this PC's business (an answer meant for another PC,
  // a device in a state the list does not take). Like ShowMessage, except that while a box
  // is open the text goes to the log instead: a flood of such datagrams gives one box.
  virtual void ShowNotice(const std::string& text) = 0;
};

}  // namespace ardvix::window
