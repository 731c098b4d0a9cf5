// The ping engine against the real kernel, inside namespaces the test creates.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>

#include "nettools/pinger.h"
#include "ping_netns.h"
#include "platform/posix/arp_probe_posix.h"
#include "platform/posix/icmp_socket_posix.h"
#include "platform/posix/neighbour_table_netlink.h"
#include "unit/ping_fakes.h"

namespace ardvix::nettools {
namespace {

using pinglab::NetnsLab;
using Events = std::vector<std::string>;

class MonotonicClock : public platform::Clock {
 public:
  uint32_t TickCountMs() const override {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  platform::LocalDateTime LocalTimeNow() const override { return {}; }
};

// Dotted addresses only: names never go to a resolver, so no lookup can leave the machine.
class NumericHostInfo : public platform::HostInfo {
 public:
  std::optional<std::string> HostName() override { return "pc"; }
  std::optional<std::vector<uint32_t>> ResolveIpv4(const std::string& name) override {
    in_addr a{};
    if (inet_pton(AF_INET, name.c_str(), &a) != 1) return std::nullopt;
    return std::vector<uint32_t>{ntohl(a.s_addr)};
  }
  std::vector<platform::InterfaceInfo> Ipv4Interfaces() override { return {}; }
};

// A raw ICMP socket that sees every ICMP datagram of its namespace.
struct IcmpSniffer {
  struct Seen {
    std::vector<uint8_t> bytes;  // IPv4 header first
    uint32_t source;
  };
  int fd = -1;
  ~IcmpSniffer() {
    if (fd >= 0) close(fd);
  }
  std::vector<Seen> Drain() const {
    std::vector<Seen> all;
    uint8_t buffer[1500];
    for (int i = 0; i < 10000; ++i) {
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0) break;
      all.push_back({std::vector<uint8_t>(buffer, buffer + n), ntohl(from.sin_addr.s_addr)});
    }
    return all;
  }
  static uint8_t IcmpType(const Seen& s) { return s.bytes.at((s.bytes.at(0) & 0x0F) * 4u); }
};

// Takes CAP_NET_RAW and CAP_NET_ADMIN from the calling thread only: what the engine then
// may do is what an ordinary user's may (no raw or link-layer socket, no cache flush).
void DropNetworkPrivileges() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
  data[0].effective &= ~((1u << CAP_NET_RAW) | (1u << CAP_NET_ADMIN));
  ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

class PingLab : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetnsLab::Available()) GTEST_SKIP() << "needs root and ip netns";
    lab_ = std::make_unique<NetnsLab>();
    ASSERT_TRUE(lab_->ok());
  }

  // Runs one job of the engine inside the pc namespace and returns its notifications.
  // interface: the pc side's link is named to the engine (the segment the probe is on).
  Events PingFromPc(uint32_t count, const std::string& target, uint32_t pause_ms,
                    std::function<void()> before = {}, bool name_interface = false) {
    auto recorder = std::make_shared<pingtest::RecordingListener>();
    EXPECT_TRUE(NetnsLab::InNamespace(lab_->pc(), [&] {
      if (before) before();
      const int interface_index =
          name_interface ? static_cast<int>(if_nametoindex(lab_->pc_link().c_str())) : 0;
      PingEnvironment env{&factory_, &host_, &clock_, &neighbours_, arp_, pause_ms, 1000};
      platform::StopEvent stop;
      CPinger pinger(env, stop);
      pinger.Ping(count, target, recorder, interface_index);
    }));
    return recorder->Events();
  }

  IcmpSniffer SnifferIn(const std::string& ns) {
    IcmpSniffer sniffer;
    NetnsLab::InNamespace(ns, [&] { sniffer.fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP); });
    EXPECT_GE(sniffer.fd, 0);
    return sniffer;
  }

  std::unique_ptr<NetnsLab> lab_;
  platform::PosixIcmpSocketFactory factory_;
  NumericHostInfo host_;
  MonotonicClock clock_;
  platform::NetlinkNeighbourTable neighbours_;
  platform::PosixArpProbeFactory arp_factory_;
  platform::ArpProbeFactory* arp_ = &arp_factory_;
};

const std::string kOpening = "line:opening:Pinging 10.77.0.2 [10.77.0.2] with 32 bytes of data:";

// With the real 5000 ms pause: numbered replies, a true round trip, and the first request
// of the run on the wire with identifier 1, sequence 1 and a valid checksum.
TEST_F(PingLab, AnsweringAddressWithTheRealPause) {
  const IcmpSniffer peer = SnifferIn(lab_->peer());
  // Timed with the clock the engine pauses by: whole milliseconds, so a finer clock may see
  // each pause end up to a millisecond before 5000 ms of its own.
  const uint32_t start_ms = clock_.TickCountMs();
  const Events events = PingFromPc(2, "10.77.0.2", 5000);
  const uint32_t took_ms = clock_.TickCountMs() - start_ms;

  ASSERT_EQ(events.size(), 6u) << ::testing::PrintToString(events);
  EXPECT_EQ(events[0], kOpening);
  const std::regex reply(
      R"(line:reply:Reply\[(\d)\] from: 10\.77\.0\.2: bytes=32 time=(\d+)ms TTL=64)");
  for (int cycle : {1, 2}) {
    const size_t at = static_cast<size_t>(2 * cycle);
    EXPECT_EQ(events[at - 1], "outcome:reply");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(events[at], m, reply)) << events[at];
    EXPECT_EQ(std::stoi(m[1]), cycle);
    EXPECT_LT(std::stol(m[2]), 1000) << "the pause must not be in the round trip";
  }
  EXPECT_EQ(events[5], "done:cycles run");
  EXPECT_GE(took_ms, 10000u);

  std::vector<IcmpSniffer::Seen> requests;
  for (const auto& seen : peer.Drain()) {
    if (seen.source == pinglab::kPcAddress && IcmpSniffer::IcmpType(seen) == 8) {
      requests.push_back(seen);
    }
  }
  ASSERT_EQ(requests.size(), 2u);
  const std::vector<uint8_t>& first = requests[0].bytes;
  const size_t header = (first[0] & 0x0F) * 4u;
  ASSERT_EQ(first.size(), header + 45);
  const std::span<const uint8_t> icmp(first.data() + header, 45);
  EXPECT_EQ((std::vector<uint8_t>(icmp.begin() + 4, icmp.begin() + 9)),
            (std::vector<uint8_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(InternetChecksum(icmp), 0);
  for (size_t i = 13; i < 45; ++i) EXPECT_EQ(icmp[i], 0x20 + (i - 13));
}

// A free address: the kernel hands the raw socket host-unreachable errors (about 3 s after
// each request, inside the pause) and another program's ping fills it with echo replies;
// none of it is an answer.
TEST_F(PingLab, FreeAddressTimesOutWhatEverElseArrives) {
  const IcmpSniffer pc = SnifferIn(lab_->pc());
  const std::string pc_ns = lab_->pc();
  const char* argv[] = {"ip", "netns", "exec", pc_ns.c_str(), "ping", "-q",        "-c",
                        "70", "-i",    "0.2",  "-w",          "16",   "10.77.0.2", nullptr};
  pid_t other_ping = -1;
  ASSERT_EQ(posix_spawnp(&other_ping, "ip", nullptr, nullptr, const_cast<char**>(argv), environ),
            0);

  const Events events = PingFromPc(2, "10.77.0.3", 5000);
  kill(other_ping, SIGTERM);
  waitpid(other_ping, nullptr, 0);

  EXPECT_EQ(events, (Events{"line:opening:Pinging 10.77.0.3 [10.77.0.3] with 32 bytes of data:",
                            "outcome:timeout", "line:timeout:Request timed out", "outcome:timeout",
                            "line:timeout:Request timed out", "done:cycles run"}));
  int unreachable = 0, other_replies = 0;
  for (const auto& seen : pc.Drain()) {
    if (IcmpSniffer::IcmpType(seen) == 3) ++unreachable;
    if (IcmpSniffer::IcmpType(seen) == 0 && seen.source == pinglab::kPeerAddress) ++other_replies;
  }
  EXPECT_GT(unreachable, 0) << "the kernel should have reported the free address unreachable";
  EXPECT_GT(other_replies, 10);
}

TEST_F(PingLab, UnresolvableNameSendsNoRequest) {
  const IcmpSniffer peer = SnifferIn(lab_->peer());
  EXPECT_EQ(
      PingFromPc(2, "no-such-camera", 100),
      (Events{"outcome:nohost", "line:error:Host not found: no-such-camera", "done:ended early"}));
  EXPECT_TRUE(peer.Drain().empty());
}

TEST_F(PingLab, HostDroppingEchoRequestsIsFoundInUseThroughTheNeighbourTable) {
  ASSERT_TRUE(lab_->Exec(lab_->peer(), "sysctl -qw net.ipv4.icmp_echo_ignore_all=1"));
  EXPECT_EQ(PingFromPc(2, "10.77.0.2", 300),
            (Events{kOpening, "outcome:timeout", "line:timeout:Request timed out",
                    "outcome:timeout", "line:timeout:Request timed out", "outcome:reply",
                    "line:reply:Reply from: 10.77.0.2: answered ARP, ignores echo requests",
                    "done:cycles run"}));
}

// Without CAP_NET_RAW (dropped on the engine's thread only) the engine falls back to the
// ICMP datagram socket, which works where ping_group_range covers the process's group.
TEST_F(PingLab, WithoutRawSocketPrivilegeTheDatagramSocketIsUsed) {
  struct Case {
    const char* ping_group_range;
    Events expected;
  };
  const std::regex reply_line(
      R"(line:reply:Reply\[\d\] from: 10\.77\.0\.2: bytes=32 time=\d+ms TTL=64)");
  const Case cases[] = {
      {"0 2147483647", {}},
      {"1 0", {"line:error:socket() - error 1 (Operation not permitted)", "done:ended early"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(lab_->Exec(lab_->pc(), std::string("sysctl -qw net.ipv4.ping_group_range='") +
                                           c.ping_group_range + "'"));
    const Events events = PingFromPc(2, "10.77.0.2", 200, DropNetworkPrivileges);
    if (!c.expected.empty()) {
      EXPECT_EQ(events, c.expected) << c.ping_group_range;
      continue;
    }
    ASSERT_EQ(events.size(), 6u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], kOpening);
    EXPECT_EQ(events[1], "outcome:reply");
    EXPECT_TRUE(std::regex_match(events[2], reply_line)) << events[2];
    EXPECT_EQ(events[3], "outcome:reply");
    EXPECT_TRUE(std::regex_match(events[4], reply_line)) << events[4];
    EXPECT_EQ(events[5], "done:cycles run");
  }
}

// The field laptop: the PC has no default route and the target is in another subnet on the
// same segment (the peer holds 10.99.0.2/24 and reaches the PC through its link).
class PingOffSubnetLab : public PingLab {
 protected:
  void SetUp() override {
    PingLab::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(lab_->Exec(lab_->peer(), "ip addr add 10.99.0.2/24 dev " + lab_->peer_link()));
    ASSERT_TRUE(lab_->Exec(lab_->peer(), "ip route add default dev " + lab_->peer_link()));
    // Debian's default; a new namespace starts with "1 0", which allows nobody.
    ASSERT_TRUE(lab_->Exec(lab_->pc(), "sysctl -qw net.ipv4.ping_group_range='0 2147483647'"));
  }
  void FlushPcNeighbours() { ASSERT_TRUE(lab_->Exec(lab_->pc(), "ip neigh flush all")); }
};

const std::regex kOffSubnetReply(
    R"(line:reply:Reply\[\d\] from: 10\.99\.0\.2: bytes=32 time=\d+ms TTL=64)");

// A plain send finds no route (ENETUNREACH) and leaves the job without outcome; out of the
// named interface, on-link, the target answers. Both socket kinds.
TEST_F(PingOffSubnetLab, EchoRequestsGoOutOnTheSegmentWithoutADefaultRoute) {
  struct Case {
    const char* name;
    bool unprivileged;  // the datagram socket
    bool name_interface;
  };
  const Case cases[] = {{"raw_routed", false, false},
                        {"raw_on_segment", false, true},
                        {"datagram_routed", true, false},
                        {"datagram_on_segment", true, true}};
  const std::string opening = "line:opening:Pinging 10.99.0.2 [10.99.0.2] with 32 bytes of data:";
  for (const Case& c : cases) {
    FlushPcNeighbours();
    const Events events = PingFromPc(
        2, "10.99.0.2", 200, c.unprivileged ? DropNetworkPrivileges : std::function<void()>{},
        c.name_interface);
    if (!c.name_interface) {
      EXPECT_EQ(events, (Events{opening, "line:error:sendto() - error 101 (Network is unreachable)",
                                "line:error:sendto() - error 101 (Network is unreachable)",
                                "done:cycles run"}))
          << c.name;
      continue;
    }
    ASSERT_EQ(events.size(), 6u) << c.name << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], opening) << c.name;
    for (size_t at : {1u, 3u}) {
      EXPECT_EQ(events[at], "outcome:reply") << c.name;
      EXPECT_TRUE(std::regex_match(events[at + 1], kOffSubnetReply)) << c.name << events[at + 1];
    }
    EXPECT_EQ(events[5], "done:cycles run") << c.name;
  }
}

// A PC whose default route leads to a router (absent here): the probe of a target in
// another subnet still stays on the segment instead of going to the router.
TEST_F(PingOffSubnetLab, ADefaultRouteDoesNotTakeTheProbeOffTheSegment) {
  ASSERT_TRUE(lab_->Exec(lab_->pc(), "ip route add default via 10.77.0.254"));
  const Events events = PingFromPc(2, "10.99.0.2", 200, DropNetworkPrivileges, true);
  ASSERT_EQ(events.size(), 6u) << ::testing::PrintToString(events);
  EXPECT_TRUE(std::regex_match(events[2], kOffSubnetReply)) << events[2];
  EXPECT_TRUE(std::regex_match(events[4], kOffSubnetReply)) << events[4];
}

// The holder ignores echo requests. With the privilege our own ARP probes find it; without,
// the neighbour table does, also when its entry was confirmed well before the probe (the
// flush is refused to an ordinary user). A free address stays free either way.
TEST_F(PingOffSubnetLab, HolderThatIgnoresEchoIsInUseAndAFreeAddressIsFree) {
  ASSERT_TRUE(lab_->Exec(lab_->peer(), "sysctl -qw net.ipv4.icmp_echo_ignore_all=1"));
  struct Case {
    const char* name;
    bool unprivileged;
    const char* target;
    bool confirmed_before;  // the kernel resolved the holder 3 s before the probe
    int reachable_ms;       // the PC's base reachable time for its neighbours
    bool in_use;
  };
  // 60 s keeps an entry confirmed before the probe reachable through it; 1 s lets it go
  // stale before the probe begins.
  const Case cases[] = {
      {"privileged_holder", false, "10.99.0.2", false, 60000, true},
      {"privileged_holder_confirmed_before", false, "10.99.0.2", true, 60000, true},
      {"privileged_free", false, "10.99.0.3", false, 60000, false},
      {"unprivileged_holder", true, "10.99.0.2", false, 60000, true},
      {"unprivileged_holder_confirmed_before", true, "10.99.0.2", true, 60000, true},
      {"unprivileged_holder_confirmed_before_gone_stale", true, "10.99.0.2", true, 1000, true},
      {"unprivileged_free", true, "10.99.0.3", false, 60000, false},
  };
  for (const Case& c : cases) {
    FlushPcNeighbours();
    ASSERT_TRUE(
        lab_->Exec(lab_->pc(), "sysctl -qw net.ipv4.neigh." + lab_->pc_link() +
                                   ".base_reachable_time_ms=" + std::to_string(c.reachable_ms)));
    if (c.confirmed_before) {
      // No echo reply comes, but the kernel resolves the holder by ARP to send the request.
      lab_->Exec(lab_->pc(), "ping -c 1 -W 1 -I " + lab_->pc_link() + " 10.99.0.2");
      std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    const std::string target = c.target;
    Events expected = {
        "line:opening:Pinging " + target + " [" + target + "] with 32 bytes of data:",
        "outcome:timeout", "line:timeout:Request timed out", "outcome:timeout",
        "line:timeout:Request timed out"};
    if (c.in_use) {
      expected.push_back("outcome:reply");
      expected.push_back("line:reply:Reply from: " + target +
                         ": answered ARP, ignores echo requests");
    }
    expected.push_back("done:cycles run");
    EXPECT_EQ(PingFromPc(2, target, 300,
                         c.unprivileged ? DropNetworkPrivileges : std::function<void()>{}, true),
              expected)
        << c.name;
  }
}

// A holder without a route back to the PC drops every request that carries the PC's address
// (reverse-path filter): echo requests and the kernel's own ARP requests. It still answers
// an address-conflict probe, whose sender address is 0.0.0.0.
TEST_F(PingOffSubnetLab, ProbeOfOurOwnFindsAHolderThatFiltersThePcsAddress) {
  ASSERT_TRUE(lab_->Exec(lab_->peer(), "ip route del default dev " + lab_->peer_link()));
  ASSERT_TRUE(lab_->Exec(lab_->peer(), "ip addr del 10.77.0.2/24 dev " + lab_->peer_link()));
  ASSERT_TRUE(lab_->Exec(lab_->peer(), "sysctl -qw net.ipv4.conf.all.rp_filter=1"));
  ASSERT_TRUE(
      lab_->Exec(lab_->peer(), "sysctl -qw net.ipv4.conf." + lab_->peer_link() + ".rp_filter=1"));
  const Events events = PingFromPc(2, "10.99.0.2", 300, {}, true);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.end()[-3], "outcome:reply") << ::testing::PrintToString(events);
  EXPECT_EQ(std::count(events.begin(), events.end(), "outcome:timeout"), 2);
}

}  // namespace
}  // namespace ardvix::nettools
