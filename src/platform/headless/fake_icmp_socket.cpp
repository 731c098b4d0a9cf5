/*
 * Plays an ICMP socket from an IcmpScript the test owns. Each send attempt is recorded and either
 * fails with its scripted error or hands the request to on_send, whose arrivals queue in this
 * socket's own inbox. WaitReadable reports that inbox as readable, or advances the shared
 * VirtualClock when it is empty, and Receive pops one arrival per call. Every socket from the
 * factory shares one script and clock, so attempt numbers and records run on across sockets.
 */
#include "platform/headless/fake_icmp_socket.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace ardvix::platform::headless {

platform::IcmpSendResult FakeIcmpSocket::SendTo(std::span<const uint8_t> message, uint32_t to,
                                                int interface_index) {
  // The attempt number counts earlier attempts, failed ones included, while on_send's number
  // counts only sends that went out: if attempt 0 fails, attempt 1 is on_send's request 0.
  const size_t attempt = script_.destinations.size();
  script_.destinations.push_back(to);
  script_.interfaces.push_back(interface_index);
  platform::IcmpSendResult result;
  // Attempt 0 is stamped 1,000,000 us and attempt 2 is stamped 3,000,000 us; a failed attempt
  // still gets its stamp.
  result.sent_at_us = 1'000'000 * static_cast<int64_t>(attempt + 1);
  if (attempt < script_.send_errors.size() && script_.send_errors[attempt] != 0) {
    result.error_code = script_.send_errors[attempt];
    return result;
  }
  std::vector<uint8_t> bytes(message.begin(), message.end());
  script_.sent.push_back(bytes);
  if (script_.on_send) {
    for (IcmpArrival& in : script_.on_send(bytes, static_cast<int>(script_.sent.size()) - 1)) {
      // An arrival left at 0 lands 3000 us after its send, so a reply to attempt 1 arrives at
      // 2,003,000 us.
      if (in.arrival_us == 0) in.arrival_us = result.sent_at_us + 3000;
      inbox_.push_back(std::move(in));
    }
  }
  result.bytes = static_cast<int>(message.size());
  return result;
}

platform::IcmpWaitResult FakeIcmpSocket::WaitReadable(uint32_t timeout_ms,
                                                      platform::StopEvent& stop) {
  ++script_.waits;
  if (script_.on_wait) script_.on_wait();
  // on_wait runs before the stop check, so a test can signal the stop there; a stop then wins over
  // a scripted failure and over replies already waiting.
  if (stop.IsSignalled()) return {platform::IcmpWaitState::kStopped, 0};
  if (script_.wait_error != 0) return {platform::IcmpWaitState::kFailed, script_.wait_error};
  if (!inbox_.empty()) return {platform::IcmpWaitState::kReadable, 0};
  clock_.AdvanceTo(clock_.NowMs() + timeout_ms);
  return {platform::IcmpWaitState::kTimedOut, 0};
}

platform::IcmpReceiveResult FakeIcmpSocket::Receive(std::span<uint8_t> buffer) {
  platform::IcmpReceiveResult result;
  if (inbox_.empty()) {
    result.error_code = EAGAIN;
    return result;
  }
  IcmpArrival in = std::move(inbox_.front());
  inbox_.pop_front();
  // A scripted failure is used up like a datagram, so the next Receive moves on to the following
  // arrival.
  if (in.receive_error != 0) {
    result.error_code = in.receive_error;
    return result;
  }
  // A datagram larger than the buffer is cut to the buffer's size and the rest is dropped with it.
  const size_t n = std::min(buffer.size(), in.bytes.size());
  std::copy_n(in.bytes.begin(), n, buffer.begin());
  result.bytes = static_cast<int>(n);
  result.source = in.source;
  result.arrival_us = in.arrival_us;
  return result;
}

int FakeIcmpSocket::Close() {
  script_.closed = true;
  return script_.close_error;
}

platform::IcmpOpenResult FakeIcmpSocketFactory::Open() {
  if (script_.open_error != 0) return {nullptr, script_.open_error};
  return {std::make_unique<FakeIcmpSocket>(script_, clock_), 0};
}

}  // namespace ardvix::platform::headless
