/*
 * Runs one ping job. It resolves the target, then in each cycle sends an ARP probe and an echo
 * request, waits through the pause and then the answer wait, and reports each cycle's outcome and
 * line to the listener. Every path ends with exactly one OnDone. Each request sent is kept in
 * job_requests_, so ReceiveEchoReply can match replies by sequence, echoed send time and, on a raw
 * socket, identifier. When cycles only timed out, AddressHolderCheck may still find a holder and
 * turn the result into a reply.
 */
#include "nettools/pinger.h"

#include <array>
#include <cstdio>
#include <set>

#include "nettools/address_holder_check.h"
#include "nettools/ping_echo_request.h"
#include "nettools/ping_reply_parser.h"
#include "platform/socket_error_text.h"

namespace ardvix::nettools {
namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
  std::array<char, 512> text{};
  std::snprintf(text.data(), text.size(), format, args...);
  // Output longer than the 512-byte buffer is cut short; the buffer is always terminated.
  return text.data();
}

}  // namespace

CPinger::CPinger(PingEnvironment environment, platform::StopEvent& stop)
    : env_(environment), stop_(stop) {}

void CPinger::Ping(uint32_t count, const std::string& target,
                   std::shared_ptr<PingListener> listener, int interface_index) {
  listener_ = std::move(listener);
  // Requests of an earlier job are forgotten, so a late reply to them cannot count for this one.
  job_requests_.clear();

  platform::IcmpOpenResult opened = env_.sockets->Open();
  if (!opened.socket) {
    ReportSocketError("socket()", opened.error_code);
    ReportDone(PingJobEnd::kEndedEarly);
    return;
  }
  platform::IcmpSocket& socket = *opened.socket;
  const auto close_socket = [&] {
    if (const int error = socket.Close(); error != 0) ReportSocketError("closesocket()", error);
  };

  const auto addresses = env_.host->ResolveIpv4(target);
  if (!addresses || addresses->empty()) {
    std::string line = Format("Host not found: %s", target.c_str());
    ReportOutcome(PingOutcome::kNoHost);
    ReportLine(PingLineKind::kError, std::move(line));
    ReportDone(PingJobEnd::kEndedEarly);
    close_socket();
    return;
  }
  // Only the first resolved address is probed.
  const uint32_t destination = addresses->front();
  const std::string dotted = platform::DottedQuad(destination);
  ReportLine(PingLineKind::kOpening, Format("Pinging %s [%s] with %d bytes of data:",
                                            target.c_str(), dotted.c_str(), kEchoDataBytes));

  // The interface for both kinds of probe: the given one, or the only up, non-loopback interface,
  // else 0.
  const int link = ProbeInterface(interface_index);
  AddressHolderCheck holder(env_.arp_probes, env_.neighbours, link, destination);
  const uint32_t probe_start_ms = env_.clock->TickCountMs();
  uint32_t timed_out = 0;
  uint32_t answered = 0;
  bool stopped = false;
  for (uint32_t cycle = 1; cycle <= count; ++cycle) {
    holder.SendProbe();
    // A failed send is already reported as an error line by SendEchoRequest; `sent` only records
    // that it failed.
    const bool sent = SendEchoRequest(socket, destination, link).bytes >= 0;
    ReceivedEcho answer;
    // The pause itself may bring the answer; only when it passes silently does the normal wait
    // follow.
    std::optional<CycleEnd> end = PauseReading(socket, destination, answer);
    if (!end) end = AwaitAnswer(socket, destination, answer, env_.wait_ms);
    if (*end == CycleEnd::kStopped) {
      stopped = true;
      break;
    }
    // A failed wait ends all cycles, while a failed receive leaves the cycle without an outcome
    // and goes on to the next one.
    if (*end == CycleEnd::kWaitFailed) break;
    if (*end == CycleEnd::kAnswered) {
      ++answered;
      ReportOutcome(PingOutcome::kReply);
      ReportLine(PingLineKind::kReply,
                 Format("Reply[%d] from: %s: bytes=%d time=%ldms TTL=%d", static_cast<int>(cycle),
                        platform::DottedQuad(answer.datagram.source).c_str(), kEchoDataBytes,
                        answer.round_trip_ms, answer.ttl));
    } else if (*end == CycleEnd::kTimedOut && sent) {
      // Without a request on the wire an empty wait proves nothing about the address,
      // so a failed send never counts as a time-out (which would call the address free).
      ++timed_out;
      ReportOutcome(PingOutcome::kTimeout);
      ReportLine(PingLineKind::kTimeout, "Request timed out");
    }
  }

  // A time-out would call the address free: first the evidence that does not need an
  // echo reply. (With no time-out there is nothing to overturn.)
  if (!stopped && answered == 0 && timed_out > 0 &&
      holder.HostHoldsAddress(env_.clock->TickCountMs() - probe_start_ms)) {
    // Example: two cycles that both timed out with no answer; if the holder check finds the host
    // within the elapsed probe time, one reply line stands in for the echo replies.
    ReportOutcome(PingOutcome::kReply);
    ReportLine(PingLineKind::kReply,
               Format("Reply from: %s: answered ARP, ignores echo requests", dotted.c_str()));
  }
  ReportDone(PingJobEnd::kCyclesRun);
  close_socket();
}

platform::IcmpSendResult CPinger::SendEchoRequest(platform::IcmpSocket& socket,
                                                  uint32_t destination, int interface_index) {
  SentRequest request;
  // Identifier and sequence advance with each request, so each request of a job carries its own
  // sequence number.
  request.identifier = next_identifier_++;
  request.sequence = next_sequence_++;
  request.send_time = env_.clock->TickCountMs();
  const EchoRequest bytes =
      BuildEchoRequest(request.identifier, request.sequence, request.send_time);
  const platform::IcmpSendResult result = socket.SendTo(bytes, destination, interface_index);
  if (result.bytes < 0) {
    ReportSocketError("sendto()", result.error_code);
    return result;
  }
  // Only sent requests are remembered, and the send time stamp from the socket serves for the
  // round trip.
  request.sent_at_us = result.sent_at_us;
  job_requests_.push_back(request);
  return result;
}

platform::IcmpWaitResult CPinger::WaitForReply(platform::IcmpSocket& socket, uint32_t timeout_ms) {
  return socket.WaitReadable(timeout_ms, stop_);
}

ReceivedEcho CPinger::ReceiveEchoReply(platform::IcmpSocket& socket, uint32_t destination) {
  std::array<uint8_t, kEchoReceiveBytes> buffer{};
  ReceivedEcho echo;
  echo.datagram = socket.Receive(buffer);
  if (echo.datagram.bytes < 0) {
    ReportSocketError("recvfrom()", echo.datagram.error_code);
    return echo;
  }
  // A datagram from any other source is no answer, though it has used up a read.
  if (echo.datagram.source != destination) return echo;
  const auto reply =
      ParseEchoReply(std::span(buffer).first(static_cast<size_t>(echo.datagram.bytes)));
  if (!reply) return echo;
  // The datagram socket's kernel puts its own identifier on the wire; the sequence and the
  // echoed send time still tie the reply to one of our requests.
  const bool check_identifier = socket.kind() == platform::IcmpSocketKind::kRaw;
  for (SentRequest& request : job_requests_) {
    if (request.answered || request.sequence != reply->sequence ||
        request.send_time != reply->echoed_send_time ||
        (check_identifier && request.identifier != reply->identifier)) {
      continue;
    }
    request.answered = true;  // a duplicate answer does not count twice
    echo.is_answer = true;
    echo.ttl = reply->ttl;
    const int64_t round_trip_us = echo.datagram.arrival_us - request.sent_at_us;
    // Example: sent at 1,000,000 µs and arrived at 1,003,700 µs gives 3 ms; a zero or negative
    // difference gives 0.
    echo.round_trip_ms = round_trip_us > 0 ? static_cast<long>(round_trip_us / 1000) : 0;
    break;
  }
  return echo;
}

void CPinger::ReportSocketError(const char* operation, long code) {
  ReportLine(PingLineKind::kError,
             std::string(operation) + " - " + platform::SocketErrorText(code));
}

std::optional<CPinger::CycleEnd> CPinger::PauseReading(platform::IcmpSocket& socket,
                                                       uint32_t destination, ReceivedEcho& answer) {
  // Datagrams are read as they come during the pause, so an answer is timed when it
  // arrives even where the kernel gave it no time stamp; it is reported when the pause is
  // over, as the cycle's answer.
  const uint32_t start = env_.clock->TickCountMs();
  const CycleEnd end = AwaitAnswer(socket, destination, answer, env_.pause_ms);
  if (end == CycleEnd::kAnswered) {
    const uint32_t elapsed = env_.clock->TickCountMs() - start;
    // After an early answer the rest of the pause is still waited out, so cycles keep their pace;
    // a stop during that time ends the job.
    if (elapsed < env_.pause_ms && stop_.WaitFor(env_.pause_ms - elapsed))
      return CycleEnd::kStopped;
    return end;
  }
  if (end == CycleEnd::kTimedOut) return std::nullopt;  // the pause is over: now the wait
  return end;
}

CPinger::CycleEnd CPinger::AwaitAnswer(platform::IcmpSocket& socket, uint32_t destination,
                                       ReceivedEcho& answer, uint32_t limit_ms) {
  const uint32_t start = env_.clock->TickCountMs();
  for (;;) {
    const uint32_t elapsed = env_.clock->TickCountMs() - start;  // wraps safely
    // Example: with limit_ms 1000 and 1200 ms elapsed, remaining is 0 rather than a wrapped, huge
    // value.
    const uint32_t remaining = elapsed < limit_ms ? limit_ms - elapsed : 0;
    const platform::IcmpWaitResult waited = WaitForReply(socket, remaining);
    switch (waited.state) {
      case platform::IcmpWaitState::kStopped:
        return CycleEnd::kStopped;
      case platform::IcmpWaitState::kTimedOut:
        return CycleEnd::kTimedOut;
      case platform::IcmpWaitState::kFailed:
        ReportSocketError("select()", waited.error_code);
        return CycleEnd::kWaitFailed;
      case platform::IcmpWaitState::kReadable:
        break;
    }
    answer = ReceiveEchoReply(socket, destination);
    // A failed read is no answer, and no proof of silence either: the cycle has no outcome.
    if (answer.datagram.bytes < 0) return CycleEnd::kReceiveFailed;
    // A datagram that was not an answer loops back to wait for the time that is left.
    if (answer.is_answer) return CycleEnd::kAnswered;
  }
}

int CPinger::ProbeInterface(int given) const {
  if (given > 0) return given;
  // A set counts each index once, so two addresses on one interface still leave a single
  // candidate.
  std::set<int> candidates;
  for (const platform::InterfaceInfo& nic : env_.host->Ipv4Interfaces()) {
    if (nic.up && !nic.loopback && nic.index > 0) candidates.insert(nic.index);
  }
  // With no candidate or more than one, 0 leaves the choice to the routes.
  return candidates.size() == 1 ? *candidates.begin() : 0;
}

// listener_ is set at the start of Ping, so these reports need a job in progress.
void CPinger::ReportOutcome(PingOutcome outcome) { listener_->OnOutcome(outcome); }

void CPinger::ReportLine(PingLineKind kind, std::string line) {
  listener_->OnLine(kind, std::move(line));
}

void CPinger::ReportDone(PingJobEnd end) { listener_->OnDone(end); }

}  // namespace ardvix::nettools
