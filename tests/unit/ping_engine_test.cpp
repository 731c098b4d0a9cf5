// The engine's notifications for each way a job can go, with a scripted socket and clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nettools/ping_listener.h"
#include "nettools/pinger.h"
#include "ping_fakes.h"

namespace ardvix::nettools {
namespace {

using pingtest::EchoReplyTo;
using Inbound = platform::headless::IcmpArrival;
using pingtest::kOther;
using pingtest::kTarget;
using Events = std::vector<std::string>;

// Expected events are whole strings, "kind:detail", compared in order; these constants recur
// across most cases.
const std::string kOpening = "line:opening:Pinging 10.0.0.2 [10.0.0.2] with 32 bytes of data:";
const std::string kReplyOutcome = "outcome:reply";
const std::string kTimeoutOutcome = "outcome:timeout";
const std::string kTimeoutLine = "line:timeout:Request timed out";
const std::string kDoneAfterCycles = "done:cycles run";
// Two endings: after the cycles ran (even with errors inside them), or early, before any cycle, as
// the failure cases show.
const std::string kDoneEarly = "done:ended early";

// cycle is 1-based in the line; the defaults are the TTL and time the tests expect when a case
// scripts no other.
std::string ReplyLine(int cycle, int ttl = 64, long ms = 3) {
  return "line:reply:Reply[" + std::to_string(cycle) +
         "] from: 10.0.0.2: bytes=32 time=" + std::to_string(ms) + "ms TTL=" + std::to_string(ttl);
}
std::string ErrorLine(const std::string& text) { return "line:error:" + text; }

class PingEngine : public ::testing::Test {
 protected:
  PingEngine() {
    // "cam" resolves to two addresses with kTarget first, which NameResolvesToItsFirstAddress
    // relies on.
    host_.SetResolution("10.0.0.2", {kTarget});
    host_.SetResolution("cam", {kTarget, kOther});
  }
  // A fresh recorder per job keeps earlier jobs' events out; its events are read as soon as Ping
  // returns, so each job is expected to finish inside that call.
  Events Run(uint32_t count, const std::string& target = "10.0.0.2", int interface_index = 0) {
    auto recorder = std::make_shared<pingtest::RecordingListener>();
    pinger_.Ping(count, target, recorder, interface_index);
    return recorder->Events();
  }

  platform::headless::VirtualClock clock_{pingtest::kClockStartMs};
  platform::headless::IcmpScript script_;
  platform::headless::FakeIcmpSocketFactory factory_{script_, clock_};
  platform::headless::FakeHostInfo host_;
  pingtest::FixedNeighbourTable neighbours_;
  pingtest::ArpScript arp_;
  pingtest::FakeArpProbeFactory arp_factory_{arp_};
  platform::StopEvent stop_;
  // pause_ms is 0 so no pause between cycles slows the tests.
  PingEnvironment env_{&factory_, &host_, &clock_, &neighbours_, &arp_factory_, /*pause_ms=*/0};
  // Declared last, so it is built after env_ and stop_, which it takes.
  CPinger pinger_{env_, stop_};
};

// Answers every request (number in) for which answers(n) is true.
auto Answer(std::function<bool(int)> answers) {
  // n is the zero-based index of the request; "reply_timeout" answers n == 0 and expects the reply
  // on cycle 1.
  return [answers](const std::vector<uint8_t>& request, int n) {
    return answers(n) ? std::vector<Inbound>{{EchoReplyTo(request)}} : std::vector<Inbound>{};
  };
}

TEST_F(PingEngine, OutcomesComeBeforeTheirLinesAndOneDoneEndsTheJob) {
  struct Case {
    const char* name;
    uint32_t count;
    std::function<bool(int)> answers;
    Events expected;
  };
  // With a count of 0 no request is sent: only the opening line and the done follow.
  const Case cases[] = {
      {"count_0", 0, [](int) { return true; }, {kOpening, kDoneAfterCycles}},
      {"reply_reply",
       2,
       [](int) { return true; },
       {kOpening, kReplyOutcome, ReplyLine(1), kReplyOutcome, ReplyLine(2), kDoneAfterCycles}},
      {"timeout_timeout",
       2,
       [](int) { return false; },
       {kOpening, kTimeoutOutcome, kTimeoutLine, kTimeoutOutcome, kTimeoutLine, kDoneAfterCycles}},
      {"reply_timeout",
       2,
       [](int n) { return n == 0; },
       {kOpening, kReplyOutcome, ReplyLine(1), kTimeoutOutcome, kTimeoutLine, kDoneAfterCycles}},
  };
  for (const Case& c : cases) {
    // script_ is reset for each case, so the sent and closed checks see only that case's job while
    // the same pinger is reused.
    script_ = {};
    script_.on_send = Answer(c.answers);
    EXPECT_EQ(Run(c.count), c.expected) << c.name;
    // Exactly one request per cycle.
    EXPECT_EQ(script_.sent.size(), c.count) << c.name;
    EXPECT_TRUE(script_.closed) << c.name;
  }
}

TEST_F(PingEngine, NameResolvesToItsFirstAddress) {
  script_.on_send = Answer([](int) { return true; });
  const Events events = Run(1, "cam");
  EXPECT_EQ(events.front(), "line:opening:Pinging cam [10.0.0.2] with 32 bytes of data:");
  EXPECT_EQ(script_.destinations, std::vector<uint32_t>{kTarget});
}

TEST_F(PingEngine, OnlyAnEchoReplyToThisJobsRequestFromTheTargetCounts) {
  // Each request is followed by one kind of stray datagram and, when the row says so, the
  // real reply after it. Rows without the real reply must time out.
  using Stray = std::function<Inbound(std::vector<uint8_t>)>;
  // changed() alters one byte of the request before the reply is built from it: offsets 4 and 6
  // fall in the ICMP echo identifier and sequence, and offset 9 in the payload, which the case
  // name ties to the send time.
  auto changed = [](size_t offset, uint8_t value) {
    return [=](std::vector<uint8_t> request) {
      request[offset] = static_cast<uint8_t>(request[offset] + value);
      return Inbound{EchoReplyTo(request)};
    };
  };
  struct Case {
    const char* name;
    platform::IcmpSocketKind kind;
    Stray stray;
  };
  const Case cases[] = {
      {"host_unreachable_error", platform::IcmpSocketKind::kRaw,
       [](auto r) {
         return Inbound{pingtest::HostUnreachableFor(r), 0x0A000001};
       }},
      {"reply_from_another_host", platform::IcmpSocketKind::kRaw,
       [](auto r) {
         return Inbound{EchoReplyTo(r), kOther};
       }},
      {"other_sequence", platform::IcmpSocketKind::kRaw, changed(6, 7)},
      {"other_identifier_on_raw_socket", platform::IcmpSocketKind::kRaw, changed(4, 7)},
      {"other_send_time", platform::IcmpSocketKind::kRaw, changed(9, 1)},
      {"other_sequence_on_datagram_socket", platform::IcmpSocketKind::kDatagram, changed(6, 7)},
      {"our_own_request_looped_back", platform::IcmpSocketKind::kRaw,
       [](auto r) { return Inbound{pingtest::Ipv4Datagram(r)}; }},
      {"truncated_reply", platform::IcmpSocketKind::kRaw,
       [](auto r) {
         auto d = EchoReplyTo(r);
         // The reply is cut to 30 bytes, shorter than the full echo reply built for the request.
         d.resize(30);
         return Inbound{d};
       }},
  };
  for (const Case& c : cases) {
    // Each stray is tried alone, where the cycle must time out, and followed by the real reply,
    // which must still be matched, so a stray is skipped rather than ending the wait.
    for (bool real_reply_follows : {false, true}) {
      script_ = {};
      script_.kind = c.kind;
      script_.on_send = [&](const std::vector<uint8_t>& request, int) {
        std::vector<Inbound> in{c.stray(request)};
        if (real_reply_follows) in.push_back({EchoReplyTo(request)});
        return in;
      };
      const Events expected =
          real_reply_follows ? Events{kOpening, kReplyOutcome, ReplyLine(1), kDoneAfterCycles}
                             : Events{kOpening, kTimeoutOutcome, kTimeoutLine, kDoneAfterCycles};
      EXPECT_EQ(Run(1), expected) << c.name << (real_reply_follows ? " + reply" : "");
    }
  }
}

TEST_F(PingEngine, DatagramSocketRepliesMatchDespiteTheKernelsIdentifier) {
  // On a datagram socket the kernel supplies the identifier, so replies cannot be required to
  // carry the engine's own; the sequence is still checked ("other_sequence_on_datagram_socket").
  script_.kind = platform::IcmpSocketKind::kDatagram;
  script_.on_send = [](std::vector<uint8_t> request, int) {
    request[4] = 0x77;  // the kernel's own identifier
    request[5] = 0x88;
    // The TTL given here, 61, is what the reply line must show.
    return std::vector<Inbound>{{EchoReplyTo(request, 61)}};
  };
  EXPECT_EQ(Run(1), (Events{kOpening, kReplyOutcome, ReplyLine(1, 61), kDoneAfterCycles}));
}

TEST_F(PingEngine, TimeIsTheRoundTripFromKernelArrivalNotThePause) {
  script_.on_send = [](const std::vector<uint8_t>& request, int n) {
    // Sends happen at 1 s and 2 s of the socket's clock; arrivals 12.7 ms and 0.4 ms later.
    const int64_t arrival = n == 0 ? 1'012'700 : 2'000'400;
    return std::vector<Inbound>{{EchoReplyTo(request), kTarget, arrival}};
  };
  const Events events = Run(2);
  // Index 0 is the opening line, then an outcome and a line per cycle, so the reply lines sit at 2
  // and 4.
  EXPECT_EQ(events.at(2), ReplyLine(1, 64, 12));
  EXPECT_EQ(events.at(4), ReplyLine(2, 64, 0));
}

TEST_F(PingEngine, ADuplicateReplyDoesNotAnswerTheNextRequest) {
  script_.on_send = [](const std::vector<uint8_t>& request, int n) {
    // The first request is answered twice and the second not at all; the second cycle must time
    // out instead of taking the leftover copy.
    return n == 0 ? std::vector<Inbound>{{EchoReplyTo(request)}, {EchoReplyTo(request)}}
                  : std::vector<Inbound>{};
  };
  EXPECT_EQ(Run(2), (Events{kOpening, kReplyOutcome, ReplyLine(1), kTimeoutOutcome, kTimeoutLine,
                            kDoneAfterCycles}));
}

TEST_F(PingEngine, CountersRunAcrossJobsAndALateReplyToAnEarlierJobIsSkipped) {
  std::vector<uint8_t> first_job_request;
  script_.on_send = [&](const std::vector<uint8_t>& request, int n) {
    // The first job's first request is kept so the second job can be sent its reply late.
    if (n == 0) first_job_request = request;
    // The first job gets no answers; the second job hears only the first job's late reply.
    return n < 2 ? std::vector<Inbound>{} : std::vector<Inbound>{{EchoReplyTo(first_job_request)}};
  };
  // Requests 0 and 1 belong to the first job, which times out twice; requests 2 and 3, the second
  // job's, each hear only that stale reply.
  Run(2);
  const Events second = Run(2);
  EXPECT_EQ(second, (Events{kOpening, kTimeoutOutcome, kTimeoutLine, kTimeoutOutcome, kTimeoutLine,
                            kDoneAfterCycles}));
  ASSERT_EQ(script_.sent.size(), 4u);
  // Across both jobs the four requests carry identifier and sequence bytes n+1, 0: the counters
  // continue into the second job instead of restarting, which is what tells the late reply apart.
  for (uint8_t n = 0; n < 4; ++n) {
    const auto& r = script_.sent[n];
    EXPECT_EQ(
        (std::vector<uint8_t>{r[4], r[5], r[6], r[7]}),
        (std::vector<uint8_t>{static_cast<uint8_t>(n + 1), 0, static_cast<uint8_t>(n + 1), 0}));
  }
}

TEST_F(PingEngine, FailuresEndInLinesAndExactlyOneDone) {
  struct Case {
    const char* name;
    std::function<void(platform::headless::IcmpScript&)> setup;
    std::string target;
    Events expected;
    size_t requests;
  };
  const auto answering = Answer([](int) { return true; });
  // An unresolvable name ends before the opening line, with a nohost outcome; a refused socket
  // gives only its error and an early done.
  const Case cases[] = {
      {"unresolvable_name",
       [](auto&) {},
       "nowhere",
       {"outcome:nohost", ErrorLine("Host not found: nowhere"), kDoneEarly},
       0},
      {"socket_refused",
       [](auto& s) { s.open_error = EPERM; },
       "10.0.0.2",
       {ErrorLine("socket() - error 1 (Operation not permitted)"), kDoneEarly},
       0},
      // A request that never left proves nothing: its cycle reports no time-out.
      {"first_send_fails_host_silent",
       [](auto& s) { s.send_errors = {ENETUNREACH}; },
       "10.0.0.2",
       {kOpening, ErrorLine("sendto() - error 101 (Network is unreachable)"), kTimeoutOutcome,
        kTimeoutLine, kDoneAfterCycles},
       1},
      {"first_send_fails_host_answers",
       [&](auto& s) {
         // The first send fails and the second is answered, so the reply line is numbered 2; the
         // failed send is not counted in sent, leaving 1.
         s.send_errors = {ENETUNREACH};
         s.on_send = answering;
       },
       "10.0.0.2",
       {kOpening, ErrorLine("sendto() - error 101 (Network is unreachable)"), kReplyOutcome,
        ReplyLine(2), kDoneAfterCycles},
       1},
      {"wait_fails",
       [](auto& s) { s.wait_error = EBADF; },
       "10.0.0.2",
       {kOpening, ErrorLine("select() - error 9 (Bad file descriptor)"), kDoneAfterCycles},
       1},
      // A failed read is not an answer: no outcome for that cycle.
      {"receive_fails",
       [](auto& s) {
         s.on_send = [](const std::vector<uint8_t>& request, int n) {
           // The first arrival has no bytes, comes from kTarget at time 0, and fails with EIO.
           return n == 0 ? std::vector<Inbound>{{{}, kTarget, 0, EIO}}
                         : std::vector<Inbound>{{EchoReplyTo(request)}};
         };
       },
       "10.0.0.2",
       {kOpening, ErrorLine("recvfrom() - error 5 (Input/output error)"), kReplyOutcome,
        ReplyLine(2), kDoneAfterCycles},
       2},
      {"close_fails_after_done",
       [&](auto& s) {
         // The close error is reported after done, so done is not always the last event.
         s.close_error = EBADF;
         s.on_send = answering;
       },
       "10.0.0.2",
       {kOpening, kReplyOutcome, ReplyLine(1), kReplyOutcome, ReplyLine(2), kDoneAfterCycles,
        ErrorLine("closesocket() - error 9 (Bad file descriptor)")},
       2},
  };
  for (const Case& c : cases) {
    script_ = {};
    c.setup(script_);
    EXPECT_EQ(Run(2, c.target), c.expected) << c.name;
    EXPECT_EQ(script_.sent.size(), c.requests) << c.name;
    // The socket is closed in every case but socket_refused, where none was opened.
    EXPECT_EQ(script_.closed, c.name != std::string("socket_refused")) << c.name;
  }
}

// A host that ignores echo requests but holds the address: with the privilege, an answer
// to our own ARP probes (or an entry the kernel confirmed during the probe) shows it; without
// it, the neighbour entry's history: reachable however long ago it was confirmed (the cache
// could not be flushed), or aged out recently. Neither ever turns an answer into silence.
TEST_F(PingEngine, AHostThatOnlyAnswersArpIsReportedInUse) {
  using nettools::NeighbourState;
  constexpr int kLink = 3;
  struct Case {
    const char* name;
    int arp_open_error;  // 0: the probes of our own are sent
    int arp_answer_after;
    std::optional<NeighbourEntry> entry;
    bool in_use;
  };
  // The probe below lasts 2000 ms of the fake clock (two 1000 ms waits).
  const NeighbourEntry confirmed_during{NeighbourState::kReachable, true, 1500};
  const NeighbourEntry confirmed_before{NeighbourState::kReachable, true, 9000};
  // arp_answer_after is the probe that gets answered (1 or 2); -1 leaves both probes unanswered.
  const Case cases[] = {
      {"probe_answered", 0, 1, std::nullopt, true},
      {"probe_answered_after_second_request", 0, 2, std::nullopt, true},
      {"probe_unanswered_no_entry", 0, -1, std::nullopt, false},
      {"probe_unanswered_entry_confirmed_during", 0, -1, confirmed_during, true},
      // The probe looked now and saw nobody: an old confirmation is not evidence.
      {"probe_unanswered_entry_confirmed_before", 0, -1, confirmed_before, false},
      {"unprivileged_confirmed_during", EPERM, -1, confirmed_during, true},
      {"unprivileged_confirmed_before", EPERM, -1, confirmed_before, true},
      {"unprivileged_reachable_without_link_address", EPERM, -1,
       NeighbourEntry{NeighbourState::kReachable, false, 10}, false},
      // Gone stale (or under verification) after a confirmation within the longest
      // reachable time (45 s) before the probe: still the holder's trace.
      {"unprivileged_stale_recent", EPERM, -1,
       NeighbourEntry{NeighbourState::kStale, true, 2000 + 45000}, true},
      {"unprivileged_delay_recent", EPERM, -1, NeighbourEntry{NeighbourState::kDelay, true, 10},
       true},
      {"unprivileged_probe_recent", EPERM, -1, NeighbourEntry{NeighbourState::kProbe, true, 10},
       true},
      {"unprivileged_stale_old", EPERM, -1,
       NeighbourEntry{NeighbourState::kStale, true, 2000 + 45001}, false},
      {"unprivileged_failed", EPERM, -1, NeighbourEntry{NeighbourState::kFailed, false, 10}, false},
      {"unprivileged_failed_with_link_address", EPERM, -1,
       NeighbourEntry{NeighbourState::kFailed, true, 10}, false},
      {"unprivileged_other_state", EPERM, -1, NeighbourEntry{NeighbourState::kOther, true, 10},
       false},
      {"unprivileged_incomplete", EPERM, -1, NeighbourEntry{NeighbourState::kIncomplete, false, 10},
       false},
      {"unprivileged_no_entry", EPERM, -1, std::nullopt, false},
  };
  // Both echo cycles time out first; evidence of a holder adds one reply outcome and its line
  // after them.
  const Events silent = {kOpening, kTimeoutOutcome, kTimeoutLine, kTimeoutOutcome, kTimeoutLine};
  for (const Case& c : cases) {
    script_ = {};
    arp_ = {};
    arp_.open_error = c.arp_open_error;
    arp_.answer_after_probes = c.arp_answer_after;
    neighbours_.entry = c.entry;
    neighbours_.looked_up.clear();
    neighbours_.looked_up_on.clear();
    Events expected = silent;
    if (c.in_use) {
      expected.push_back(kReplyOutcome);
      expected.push_back("line:reply:Reply from: 10.0.0.2: answered ARP, ignores echo requests");
    }
    expected.push_back(kDoneAfterCycles);
    EXPECT_EQ(Run(2, "10.0.0.2", kLink), expected) << c.name;
    // One ARP probe is opened per job, on the job's link, for the target's address.
    EXPECT_EQ(arp_.opened, (std::vector<std::pair<int, uint32_t>>{{kLink, kTarget}})) << c.name;
    // Two probes when the probe socket opens, none when opening fails with EPERM.
    EXPECT_EQ(arp_.sent, c.arp_open_error == 0 ? 2 : 0) << c.name;
    EXPECT_EQ(script_.interfaces, (std::vector<int>{kLink, kLink})) << c.name;
    // The neighbour table is not consulted in every case; when it is, only on the job's link.
    if (!neighbours_.looked_up.empty()) {
      EXPECT_EQ(neighbours_.looked_up_on, std::vector<int>{kLink}) << c.name;
    }
  }
}

// The job's interface: the one named, else the PC's only up non-loopback one; with several
// (or none) and none named, the routes decide (0). No probe of our own without an interface.
TEST_F(PingEngine, EchoRequestsLeaveThroughTheInterfaceOfTheSegment) {
  const auto nic = [](int index, bool up, bool loopback) {
    platform::InterfaceInfo info;
    info.index = index;
    info.up = up;
    info.loopback = loopback;
    return info;
  };
  struct Case {
    const char* name;
    int given;
    std::vector<platform::InterfaceInfo> interfaces;
    int used;
  };
  // The same index listed twice counts as one interface; with several up or only loopback the
  // interface is 0, no ARP probe goes out and no reply outcome appears.
  const Case cases[] = {
      {"named", 4, {nic(1, true, true), nic(2, true, false), nic(3, true, false)}, 4},
      {"only_one_up", 0, {nic(1, true, true), nic(2, true, false), nic(3, false, false)}, 2},
      {"one_with_two_addresses", 0, {nic(2, true, false), nic(2, true, false)}, 2},
      {"several_up", 0, {nic(2, true, false), nic(3, true, false)}, 0},
      {"loopback_only", 0, {nic(1, true, true)}, 0},
  };
  for (const Case& c : cases) {
    script_ = {};
    arp_ = {};
    arp_.answer_after_probes = 1;
    host_.SetInterfaces(c.interfaces);
    const Events events = Run(2, "10.0.0.2", c.given);
    EXPECT_EQ(script_.interfaces, (std::vector<int>{c.used, c.used})) << c.name;
    // Probes need an interface: two go out only when one was named or inferred.
    EXPECT_EQ(arp_.sent, c.used > 0 ? 2 : 0) << c.name;
    EXPECT_EQ(std::count(events.begin(), events.end(), kReplyOutcome), c.used > 0 ? 1 : 0)
        << c.name;
  }
}

// Evidence of a holder is looked for whenever a request went out and timed out unanswered;
// a job with nothing on the wire stays without outcome ("nothing sent" is not "free").
TEST_F(PingEngine, ArpEvidenceAfterAFailedSendAndNoOutcomeWhenNothingWasSent) {
  arp_.answer_after_probes = 1;
  // The first send fails and the second request goes out and times out; evidence is sought after
  // it and found.
  script_.send_errors = {ENETUNREACH};
  EXPECT_EQ(Run(2, "10.0.0.2", 3),
            (Events{kOpening, ErrorLine("sendto() - error 101 (Network is unreachable)"),
                    kTimeoutOutcome, kTimeoutLine, kReplyOutcome,
                    "line:reply:Reply from: 10.0.0.2: answered ARP, ignores echo requests",
                    kDoneAfterCycles}));

  script_ = {};
  arp_ = {};
  arp_.answer_after_probes = 1;
  // With both sends failing nothing reached the wire: no time-out outcome, no ARP evidence, and
  // done still reads "cycles run".
  script_.send_errors = {ENETUNREACH, ENETUNREACH};
  EXPECT_EQ(Run(2, "10.0.0.2", 3),
            (Events{kOpening, ErrorLine("sendto() - error 101 (Network is unreachable)"),
                    ErrorLine("sendto() - error 101 (Network is unreachable)"), kDoneAfterCycles}));
}

TEST_F(PingEngine, NeighbourTableIsNotAskedWhenARequestWasAnswered) {
  neighbours_.entry = NeighbourEntry{NeighbourState::kReachable, true, 0};
  arp_.answer_after_probes = 1;
  // Only the second request is answered, so no cycle needs ARP evidence even though the table and
  // the probe would both report the address in use.
  script_.on_send = Answer([](int n) { return n == 1; });
  const Events events = Run(2, "10.0.0.2", 3);
  EXPECT_EQ(std::count(events.begin(), events.end(), kReplyOutcome), 1);
  EXPECT_TRUE(neighbours_.looked_up.empty());
  EXPECT_EQ(arp_.checks, 0);
}

TEST_F(PingEngine, AStoppedEngineEndsTheJobWithOneDoneAndNoOutcome) {
  // Stopped before the job: one request goes out, then the job ends with no outcome, one done, and
  // the socket closed.
  stop_.Signal();
  script_.on_send = Answer([](int) { return true; });
  EXPECT_EQ(Run(2), (Events{kOpening, kDoneAfterCycles}));
  EXPECT_EQ(script_.sent.size(), 1u);
  EXPECT_TRUE(script_.closed);
}

}  // namespace
}  // namespace ardvix::nettools
