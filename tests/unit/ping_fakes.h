// What the ping engine's tests share besides the headless fakes (the ICMP socket, the virtual
// clock, the host table): builders of the datagrams a host answers with, a neighbour table,
// address-conflict probes and a listener that records every report of a job.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nettools/neighbour_table.h"
#include "nettools/ping_echo_request.h"
#include "nettools/ping_listener.h"
#include "platform/arp_probe.h"
#include "platform/headless/fake_host_info.h"
#include "platform/headless/fake_icmp_socket.h"
#include "platform/headless/virtual_clock.h"

namespace ardvix::pingtest {

inline constexpr uint32_t kTarget = 0x0A000002;  // 10.0.0.2
inline constexpr uint32_t kOther = 0x0A000009;   // 10.0.0.9
// The clock starts close to the wrap of the tick count, which the engine must survive.
inline constexpr uint64_t kClockStartMs = 0xFFFFF000u;

// An IPv4 datagram as a raw socket delivers it, with the header length given in words.
inline std::vector<uint8_t> Ipv4Datagram(std::span<const uint8_t> icmp, uint8_t ttl = 64,
                                         int header_words = 5) {
  std::vector<uint8_t> d(static_cast<size_t>(header_words) * 4, 0);
  d[0] = static_cast<uint8_t>(0x40 | header_words);
  d[8] = ttl;
  d[9] = 1;
  d.insert(d.end(), icmp.begin(), icmp.end());
  return d;
}

// The echo reply a host gives to request: type 0, the rest echoed.
inline std::vector<uint8_t> EchoReplyTo(const std::vector<uint8_t>& request, uint8_t ttl = 64,
                                        int header_words = 5) {
  std::vector<uint8_t> icmp = request;
  icmp[0] = 0;
  return Ipv4Datagram(icmp, ttl, header_words);
}

// A destination-unreachable error quoting the request behind its own IPv4 header.
inline std::vector<uint8_t> HostUnreachableFor(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> icmp = {3, 1, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> quoted = Ipv4Datagram(request);
  icmp.insert(icmp.end(), quoted.begin(), quoted.end());
  return Ipv4Datagram(icmp);
}

class FixedNeighbourTable : public nettools::NeighbourTable {
 public:
  std::optional<nettools::NeighbourEntry> Lookup(uint32_t address, int interface_index) override {
    looked_up.push_back(address);
    looked_up_on.push_back(interface_index);
    return entry;
  }
  std::optional<nettools::NeighbourEntry> entry;
  std::vector<uint32_t> looked_up;
  std::vector<int> looked_up_on;
};

// Address-conflict probes that a test scripts: whether opening is allowed, and whether (and
// after how many probes sent) the holder answers.
struct ArpScript {
  int open_error = 0;            // non-zero: Open fails with it (EPERM: no privilege)
  int answer_after_probes = -1;  // -1: nobody answers
  std::vector<std::pair<int, uint32_t>> opened;  // interface index and address of each Open
  int sent = 0;
  int checks = 0;
};

class FakeArpProbeFactory : public platform::ArpProbeFactory {
 public:
  explicit FakeArpProbeFactory(ArpScript& script) : script_(script) {}
  platform::ArpProbeOpenResult Open(int interface_index, uint32_t address) override {
    script_.opened.emplace_back(interface_index, address);
    if (script_.open_error != 0) return {nullptr, script_.open_error};
    return {std::make_unique<Probe>(script_), 0};
  }

 private:
  class Probe : public platform::ArpProbe {
   public:
    explicit Probe(ArpScript& script) : script_(script) {}
    bool Send() override {
      ++script_.sent;
      return true;
    }
    bool Answered() override {
      ++script_.checks;
      return script_.answer_after_probes >= 0 && script_.sent >= script_.answer_after_probes;
    }

   private:
    ArpScript& script_;
  };
  ArpScript& script_;
};

// Records each report of a job as "outcome:<outcome>", "line:<kind>:<text>" or
// "done:<end>".
class RecordingListener : public nettools::PingListener {
 public:
  void OnOutcome(nettools::PingOutcome outcome) override {
    Record(std::string("outcome:") + (outcome == nettools::PingOutcome::kReply     ? "reply"
                                      : outcome == nettools::PingOutcome::kTimeout ? "timeout"
                                                                                   : "nohost"));
  }
  void OnLine(nettools::PingLineKind kind, std::string line) override {
    const char* name = kind == nettools::PingLineKind::kError     ? "error"
                       : kind == nettools::PingLineKind::kOpening ? "opening"
                       : kind == nettools::PingLineKind::kReply   ? "reply"
                                                                  : "timeout";
    Record(std::string("line:") + name + ":" + line);
  }
  void OnDone(nettools::PingJobEnd end) override {
    Record(end == nettools::PingJobEnd::kCyclesRun ? "done:cycles run" : "done:ended early");
  }

  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  int Count(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [&](const auto& e) { return e.rfind(prefix, 0) == 0; }));
  }
  // Waits (real time) until an event starting with prefix has been recorded count times.
  bool WaitFor(const std::string& prefix, int count, int timeout_ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      return std::count_if(events_.begin(), events_.end(),
                           [&](const auto& e) { return e.rfind(prefix, 0) == 0; }) >= count;
    });
  }

 private:
  void Record(std::string event) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

}  // namespace ardvix::pingtest
