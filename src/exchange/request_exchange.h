// One request to one device and the wait for its answer. The frame is broadcast from a
// socket of its own, out of the one interface the device answered on (it carries a password
// or a change: no other segment is to hear it), and sent again, with the same bytes from the
// same socket, while no answer has come, as the policy says; the exchange ends with the
// first datagram that counts, or once the deadline has passed. Only datagrams from the given
// source addresses are looked at: the request is broadcast, so any host on the segment
// could answer it.
//
// Threads: UI thread only; the callbacks run from the socket's readable callback or from a
// timer. After a callback that ends the exchange (answered, expired) nothing of it is left
// running. The owner must not destroy the object from inside one of its callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "exchange/operation.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"

namespace ardvix::exchange {

class RequestExchange {
 public:
  enum class Verdict {
    kTake,     // the answer: the exchange ends with it
    kIgnore,   // counts for nothing; the wait goes on
    kForeign,  // an answer for another PC; the wait goes on
  };
  // Judges a datagram from an accepted source; `note` may say why it counts for nothing.
  using Judge = std::function<Verdict(std::span<const uint8_t> datagram, std::string& note)>;

  struct Callbacks {
    std::function<void(std::vector<uint8_t> answer, int copies_sent)> answered;
    std::function<void(int copies_sent)> expired;  // no answer by the deadline
    std::function<void(const std::string& line)> note;
    std::function<void()> foreign;
  };

  RequestExchange(platform::UdpSocketFactory& udp, platform::TimerService& timers);
  ~RequestExchange();
  RequestExchange(const RequestExchange&) = delete;
  RequestExchange& operator=(const RequestExchange&) = delete;

  // interface_index: the PC's interface the frame leaves through (above 0; with 0 no copy
  // goes out). receive_error: the log line for a failed receive, "%d" standing for the
  // error number.
  void Start(std::vector<uint8_t> frame, int interface_index, std::vector<std::string> sources,
             RetryPolicy policy, Judge judge, std::string receive_error, Callbacks callbacks);
  // Closes the socket and stops the timers; no callback runs afterwards.
  void Stop();
  bool active() const { return active_; }

 private:
  void SendCopy();
  void OnReadable();
  void Expire();

  platform::UdpSocketFactory& udp_;
  platform::TimerService& timers_;
  std::unique_ptr<platform::UdpSocket> socket_;
  std::vector<uint8_t> frame_;
  int interface_index_ = 0;
  std::vector<std::string> sources_;
  RetryPolicy policy_{};
  Judge judge_;
  std::string receive_error_;
  Callbacks callbacks_;
  uint32_t copies_tried_ = 0;
  int copies_sent_ = 0;
  platform::TimerService::TimerId resend_timer_ = 0;
  platform::TimerService::TimerId deadline_timer_ = 0;
  bool active_ = false;
};

}  // namespace ardvix::exchange
