// ICMP echo sockets that a test scripts: whether opening, sending, waiting and closing
// fail, and what arrives after each request sent. A wait with nothing waiting moves the
// virtual clock by its whole time-out, so a silent host costs no real time.
// Threads: the sockets are used on one thread at a time (the ping worker's), like real ones;
// the script is read by the test once the job has ended.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/headless/virtual_clock.h"
#include "platform/icmp_socket.h"

namespace ardvix::platform::headless {

// A datagram (IPv4 header and ICMP message) that arrives, or a receive failure.
struct IcmpArrival {
  std::vector<uint8_t> bytes;
  uint32_t source = 0x0A000002;  // 10.0.0.2 unless a test says otherwise
  int64_t arrival_us = 0;        // 0: 3 ms after the send that caused it
  int receive_error = 0;         // non-zero: Receive fails with this errno
};

// What the scripted sockets do; shared with the test, which reads what was sent.
struct IcmpScript {
  platform::IcmpSocketKind kind = platform::IcmpSocketKind::kRaw;
  int open_error = 0;
  int close_error = 0;
  std::vector<int> send_errors;  // by send attempt from 0; 0 or missing: sent
  int wait_error = 0;            // non-zero: every wait fails
  // Called after each send with the request and its number; returns what then arrives.
  std::function<std::vector<IcmpArrival>(const std::vector<uint8_t>&, int)> on_send;
  std::function<void()> on_wait;  // lets a test block a job at its wait

  std::vector<std::vector<uint8_t>> sent;
  std::vector<uint32_t> destinations;  // of every send attempt
  std::vector<int> interfaces;         // the interface index of every send attempt
  int waits = 0;
  bool closed = false;
};

class FakeIcmpSocket : public platform::IcmpSocket {
 public:
  FakeIcmpSocket(IcmpScript& script, VirtualClock& clock) : script_(script), clock_(clock) {}
  platform::IcmpSocketKind kind() const override { return script_.kind; }
  // Send n (from 0) is stamped n+1 seconds.
  platform::IcmpSendResult SendTo(std::span<const uint8_t> message, uint32_t to,
                                  int interface_index) override;
  platform::IcmpWaitResult WaitReadable(uint32_t timeout_ms, platform::StopEvent& stop) override;
  platform::IcmpReceiveResult Receive(std::span<uint8_t> buffer) override;
  int Close() override;

 private:
  IcmpScript& script_;
  VirtualClock& clock_;
  std::deque<IcmpArrival> inbox_;
};

class FakeIcmpSocketFactory : public platform::IcmpSocketFactory {
 public:
  FakeIcmpSocketFactory(IcmpScript& script, VirtualClock& clock) : script_(script), clock_(clock) {}
  platform::IcmpOpenResult Open() override;

 private:
  IcmpScript& script_;
  VirtualClock& clock_;
};

}  // namespace ardvix::platform::headless
