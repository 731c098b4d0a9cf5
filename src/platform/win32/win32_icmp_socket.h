// ICMP echo for the ping engine through the IP Helper's IcmpSendEcho2Ex, which needs no
// administrator (a raw ICMP socket does, on Windows).
//
// The engine builds echo requests and reads replies as datagrams (see icmp_socket.h). Here
// each request becomes one IcmpSendEcho2Ex with the request's payload, run synchronously
// on a thread of its own (see SendTo for why not the asynchronous form); when
// the system reports a reply FROM THE TARGET (IP_SUCCESS), the socket makes the datagram a
// datagram socket would have delivered: a 20-byte IPv4 header (protocol 1, the reply's
// source and TTL) and an echo reply with the request's identifier, sequence number and the
// echoed payload. Time-outs, unreachable reports and every other status make no datagram:
// only a real reply counts, and the engine's own wait decides when a cycle has timed out.
// The arrival time is the send time plus the system's measured round trip.
//
// A job that names an interface sends from that interface's address (the segment of the
// device), as the Linux side sends on that interface.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "platform/host_info.h"
#include "platform/icmp_socket.h"

namespace ardvix::platform::win32 {

class Win32IcmpSocket : public IcmpSocket {
 public:
  // How long the system waits for each reply: the engine's pause and wait together, after
  // which the engine no longer reads an answer to that request.
  static constexpr DWORD kReplyLimitMs = 6000;
  static constexpr size_t kMostPending = 32;

  Win32IcmpSocket(HANDLE icmp, HostInfo& host);
  ~Win32IcmpSocket() override;
  Win32IcmpSocket(const Win32IcmpSocket&) = delete;
  Win32IcmpSocket& operator=(const Win32IcmpSocket&) = delete;

  IcmpSocketKind kind() const override { return IcmpSocketKind::kDatagram; }
  IcmpSendResult SendTo(std::span<const uint8_t> message, uint32_t destination,
                        int interface_index) override;
  IcmpWaitResult WaitReadable(uint32_t timeout_ms, StopEvent& stop) override;
  IcmpReceiveResult Receive(std::span<uint8_t> buffer) override;
  int Close() override;

 private:
  struct Pending {
    HANDLE done = nullptr;  // signalled when the system has the outcome
    std::thread sender;     // runs the request, synchronously
    DWORD answers = 0;      // what the request returned: replies in `reply`
    std::vector<uint8_t> payload;
    std::vector<uint8_t> reply;
    std::vector<uint8_t> header;  // the request's first 8 bytes (type, code, id, sequence)
    uint32_t destination = 0;
    int64_t sent_at_us = 0;
  };
  struct Ready {
    std::vector<uint8_t> datagram;
    uint32_t source = 0;
    int64_t arrival_us = 0;
  };

  // Turns a finished request into a datagram when it was a reply from the target.
  void Finish(Pending& pending);
  void CollectFinished();

  HANDLE icmp_;
  HostInfo& host_;
  std::vector<std::unique_ptr<Pending>> pending_;
  std::deque<Ready> ready_;
};

class Win32IcmpSocketFactory : public IcmpSocketFactory {
 public:
  explicit Win32IcmpSocketFactory(HostInfo& host) : host_(host) {}
  IcmpOpenResult Open() override;

 private:
  HostInfo& host_;
};

// Microseconds of the performance counter: the clock of send and arrival times.
int64_t MonotonicMicroseconds();

}  // namespace ardvix::platform::win32
