// CPinger: the ICMP echo engine that probes whether an address is in use. One job sends
// `count` echo requests, each followed by a pause and a wait for its answer, and reports
// to the job's listener every outcome, then its line, and exactly one end (ping_listener.h).
//
// Only a real answer counts: an echo reply from the probed address to one of this job's
// requests. ICMP errors, other programs' replies and anything malformed are skipped and
// the wait goes on. Datagrams are read during the pause too, so "time=" is the true round
// trip (kernel arrival time minus send time). When no request was answered and one timed out,
// AddressHolderCheck decides whether a host holds the address all the same (a host that drops
// echo requests is still there).
//
// The segment: a job may name the PC's interface whose segment the target is probed on
// (the one a device answered on). The echo requests then leave through it on-link, whatever
// the PC's routes (see IcmpSocket::SendTo). A job without one uses the PC's only up,
// non-loopback IPv4 interface when there is exactly one: the probe is on that segment in
// any case, and on-link it also works without a default route. With several interfaces and
// none named, the routes decide, as for any program.
//
// Threads: a CPinger runs on one thread (the ping worker's). Its counters and buffers are
// its own, so two engines never share state. `stop` may be signalled from any thread; the
// job then ends at once (pause and wait are cut short) and still reports its end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nettools/neighbour_table.h"
#include "nettools/ping_listener.h"
#include "platform/arp_probe.h"
#include "platform/clock.h"
#include "platform/host_info.h"
#include "platform/icmp_socket.h"

namespace ardvix::nettools {

// What the engine runs on. Pointers are not owned and outlive the engine.
struct PingEnvironment {
  platform::IcmpSocketFactory* sockets = nullptr;
  platform::HostInfo* host = nullptr;
  platform::Clock* clock = nullptr;      // the send time in the requests, the wait's limit
  NeighbourTable* neighbours = nullptr;  // null: no neighbour check
  platform::ArpProbeFactory* arp_probes = nullptr;  // null: no probes of our own
  uint32_t pause_ms = 5000;                         // after each request, before the wait
  uint32_t wait_ms = 1000;                          // longest wait for a cycle's answer
};

// One datagram read during a wait, with what the engine made of it.
struct ReceivedEcho {
  platform::IcmpReceiveResult datagram;
  bool is_answer = false;  // an echo reply to one of this job's requests
  int ttl = 0;
  long round_trip_ms = 0;
};

class CPinger {
 public:
  CPinger(PingEnvironment environment, platform::StopEvent& stop);

  // interface_index: the PC's interface whose segment the target is on; 0 when not known.
  void Ping(uint32_t count, const std::string& target, std::shared_ptr<PingListener> listener,
            int interface_index);

  // Builds and sends the next request of the run; a failure is reported as "sendto()".
  platform::IcmpSendResult SendEchoRequest(platform::IcmpSocket& socket, uint32_t destination,
                                           int interface_index);
  // Waits up to timeout_ms for a datagram (or the stop event).
  platform::IcmpWaitResult WaitForReply(platform::IcmpSocket& socket, uint32_t timeout_ms);
  // Reads one datagram and decides whether it answers this job's requests to destination.
  // A failed read is reported as "recvfrom()".
  ReceivedEcho ReceiveEchoReply(platform::IcmpSocket& socket, uint32_t destination);
  // Reports "<operation> - <the system's name of the error>" as an error line.
  void ReportSocketError(const char* operation, long code);

 private:
  struct SentRequest {
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    uint32_t send_time = 0;
    int64_t sent_at_us = 0;
    bool answered = false;
  };
  enum class CycleEnd { kAnswered, kTimedOut, kStopped, kWaitFailed, kReceiveFailed };

  // Reads what arrives during the pause; nullopt when the pause ran out without an end.
  std::optional<CycleEnd> PauseReading(platform::IcmpSocket& socket, uint32_t destination,
                                       ReceivedEcho& answer);
  // Reads datagrams until an answer, limit_ms, the stop event or a failure.
  CycleEnd AwaitAnswer(platform::IcmpSocket& socket, uint32_t destination, ReceivedEcho& answer,
                       uint32_t limit_ms);
  // The interface of the job: the one given, else the PC's only one (0: none).
  int ProbeInterface(int given) const;
  void ReportOutcome(PingOutcome outcome);
  void ReportLine(PingLineKind kind, std::string line);
  void ReportDone(PingJobEnd end);

  PingEnvironment env_;
  platform::StopEvent& stop_;
  std::shared_ptr<PingListener> listener_;
  // Both counters run over the whole life of the engine, across jobs, from 1.
  uint16_t next_identifier_ = 1;
  uint16_t next_sequence_ = 1;
  std::vector<SentRequest> job_requests_;
};

}  // namespace ardvix::nettools
