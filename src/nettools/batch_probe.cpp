/*
 * Probes many addresses at once with echo requests, and with ARP probes where possible, in `count`
 * cycles on one ICMP socket. Each cycle sends to every address that has not yet answered, then
 * collects replies for a fixed window, matching each reply to a recorded request. Addresses that
 * answered are in use. The others that were sent to at least once are judged by
 * AddressHolderCheck. A stop or receive failure discards the whole result.
 */
#include "nettools/batch_probe.h"

#include <array>
#include <memory>
#include <set>
#include <span>

#include "nettools/address_holder_check.h"
#include "nettools/ping_echo_request.h"
#include "nettools/ping_reply_parser.h"

namespace ardvix::nettools {

namespace {

// As the single probe: the interface given, else the PC's only up, non-loopback one.
int SegmentInterface(platform::HostInfo& host, int given) {
  if (given > 0) return given;
  std::set<int> candidates;
  for (const platform::InterfaceInfo& nic : host.Ipv4Interfaces()) {
    if (nic.up && !nic.loopback && nic.index > 0) candidates.insert(nic.index);
  }
  // The set merges an interface listed more than once. Two or more candidates, or none, give 0,
  // and then no ARP probe is opened.
  return candidates.size() == 1 ? *candidates.begin() : 0;
}

}  // namespace

std::string VerdictText(const std::vector<ProbeVerdict>& verdicts) {
  std::string text;
  for (const ProbeVerdict v : verdicts) text += static_cast<char>(v);
  return text;
}

std::vector<ProbeVerdict> ParseVerdictText(const std::string& text) {
  std::vector<ProbeVerdict> verdicts;
  for (const char c : text) {
    // Any character other than 'f' or 'u' reads as kNotProbed.
    verdicts.push_back(c == 'f'   ? ProbeVerdict::kFree
                       : c == 'u' ? ProbeVerdict::kInUse
                                  : ProbeVerdict::kNotProbed);
  }
  return verdicts;
}

BatchProbe::BatchProbe(PingEnvironment environment, platform::StopEvent& stop)
    : env_(environment), stop_(stop) {}

std::vector<ProbeVerdict> BatchProbe::Run(const std::vector<uint32_t>& addresses,
                                          int given_interface, uint32_t count) {
  const int interface_index = SegmentInterface(*env_.host, given_interface);
  std::vector<ProbeVerdict> verdicts(addresses.size(), ProbeVerdict::kNotProbed);
  // An empty list returns empty without opening a socket.
  if (addresses.empty()) return verdicts;
  platform::IcmpOpenResult opened = env_.sockets->Open();
  // Without a socket, every address stays kNotProbed.
  if (!opened.socket) return verdicts;
  platform::IcmpSocket& socket = *opened.socket;

  std::vector<std::unique_ptr<AddressHolderCheck>> holders;
  for (const uint32_t address : addresses) {
    holders.push_back(std::make_unique<AddressHolderCheck>(env_.arp_probes, env_.neighbours,
                                                           interface_index, address));
  }
  std::vector<bool> sent_any(addresses.size(), false);
  std::vector<bool> answered(addresses.size(), false);
  std::vector<Sent> sent;
  const uint32_t start_ms = env_.clock->TickCountMs();
  bool complete = true;
  // Each cycle waits pause_ms plus wait_ms for replies; an incomplete collect ends the cycles
  // early.
  for (uint32_t cycle = 0; cycle < count && complete; ++cycle) {
    for (size_t i = 0; i < addresses.size(); ++i) {
      // An address that answered gets no further requests or probes.
      if (answered[i]) continue;
      holders[i]->SendProbe();
      // The sequence is a member, so it keeps counting across runs and wraps at 65535.
      const uint16_t sequence = next_sequence_++;
      const uint32_t send_time = env_.clock->TickCountMs();
      const EchoRequest request = BuildEchoRequest(kIdentifier, sequence, send_time);
      // A failed send is not recorded; an address with no successful send stays kNotProbed.
      if (socket.SendTo(request, addresses[i], interface_index).bytes >= 0) {
        sent_any[i] = true;
        sent.push_back({i, sequence, send_time});
      }
    }
    complete = Collect(socket, env_.pause_ms + env_.wait_ms, addresses, sent, answered);
  }
  socket.Close();
  // An interrupted probe reports nothing, not even the answers already seen.
  if (!complete) return std::vector<ProbeVerdict>(addresses.size(), ProbeVerdict::kNotProbed);

  // Unsigned subtraction keeps the span right across a wrap of the tick count.
  const uint32_t probe_ms = env_.clock->TickCountMs() - start_ms;
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (answered[i]) {
      verdicts[i] = ProbeVerdict::kInUse;
    } else if (sent_any[i]) {
      // Without an echo reply: the evidence that does not need one.
      verdicts[i] =
          holders[i]->HostHoldsAddress(probe_ms) ? ProbeVerdict::kInUse : ProbeVerdict::kFree;
    }
  }
  return verdicts;
}

bool BatchProbe::Collect(platform::IcmpSocket& socket, uint32_t limit_ms,
                         const std::vector<uint32_t>& addresses, const std::vector<Sent>& sent,
                         std::vector<bool>& answered) {
  const uint32_t start = env_.clock->TickCountMs();
  for (;;) {
    const uint32_t elapsed = env_.clock->TickCountMs() - start;
    // Unsigned subtraction makes the elapsed time right across a tick wrap; the window ending is a
    // normal end.
    if (elapsed >= limit_ms) return true;
    const platform::IcmpWaitResult waited = socket.WaitReadable(limit_ms - elapsed, stop_);
    if (waited.state == platform::IcmpWaitState::kTimedOut) return true;
    // Any state other than readable or timed out ends the probe incomplete.
    if (waited.state != platform::IcmpWaitState::kReadable) return false;
    std::array<uint8_t, kEchoReceiveBytes> buffer{};
    const platform::IcmpReceiveResult datagram = socket.Receive(buffer);
    if (datagram.bytes < 0) return false;
    const auto reply = ParseEchoReply(std::span(buffer).first(static_cast<size_t>(datagram.bytes)));
    // A datagram that is not an echo reply is skipped.
    if (!reply) continue;
    // The datagram socket's kernel puts its own identifier on the wire; the sequence, the
    // echoed send time and the source still tie the reply to one of our requests.
    const bool check_identifier = socket.kind() == platform::IcmpSocketKind::kRaw;
    if (check_identifier && reply->identifier != kIdentifier) continue;
    for (const Sent& s : sent) {
      // All three must match, so a reply to another program's request or to an earlier run is not
      // counted.
      if (s.sequence == reply->sequence && s.send_time == reply->echoed_send_time &&
          addresses[s.address_index] == datagram.source) {
        answered[s.address_index] = true;
        break;
      }
    }
  }
}

}  // namespace ardvix::nettools
