// The rules every UdpSocket keeps (support/udp_conformance.h), run on the fake socket of the
// headless backend and on the kernel's socket over loopback: unicast to 127.0.0.1 only.
#include <net/if.h>

#include <gtest/gtest.h>

#include "platform/headless/headless_environment.h"
#include "platform/posix/poll_readiness_watcher.h"
#include "platform/posix/posix_udp_socket.h"
#include "support/udp_conformance.h"

namespace ardvix {
namespace {

using testsupport::UdpBench;
using testsupport::UdpCase;

class FakeBench : public UdpBench {
 public:
  // Only interface 1 exists in the fake network, so it serves as the arrival interface and 7 as
  // the missing one.
  FakeBench() { env_.network.SetInterfaceIndexes({ArrivalInterface()}); }
  std::unique_ptr<platform::UdpSocket> NewSocket() override {
    return env_.network.CreateUdpSocket();
  }
  void SendFromPeer(uint16_t to_port, const std::vector<uint8_t>& bytes) override {
    // Delivery goes through the fake network with the bench's fixed peer address, port and
    // interface, so the case log can name them.
    env_.network.Deliver(to_port, bytes, PeerAddress(), PeerPort(), ArrivalInterface());
  }
  std::string PeerAddress() override { return "127.0.0.1"; }
  uint16_t PeerPort() override { return 51000; }
  int ArrivalInterface() override { return 1; }
  int MissingInterface() override { return 7; }
  int RunCallbacks() override { return env_.backend.Pump(); }

 private:
  platform::headless::HeadlessEnvironment env_;
};

class LoopbackBench : public UdpBench {
 public:
  // A constructor cannot use ASSERT, so a failed peer open is reported with EXPECT and the case
  // goes on.
  LoopbackBench() { EXPECT_TRUE(peer_.Open()); }
  std::unique_ptr<platform::UdpSocket> NewSocket() override {
    return std::make_unique<platform::PosixUdpSocket>(watcher_);
  }
  void SendFromPeer(uint16_t to_port, const std::vector<uint8_t>& bytes) override {
    // A short send fails the case here, since the cases expect every datagram to leave whole.
    ASSERT_EQ(peer_.SendTo(bytes, "127.0.0.1", to_port), static_cast<int>(bytes.size()));
  }
  std::string PeerAddress() override { return "127.0.0.1"; }
  // The peer's port is whatever its socket was given when opened.
  uint16_t PeerPort() override { return peer_.LocalPort(); }
  int ArrivalInterface() override { return static_cast<int>(if_nametoindex("lo")); }
  int MissingInterface() override {
    char name[IF_NAMESIZE];
    // Searches upward from 1000 for the first index the kernel has no name for.
    int index = 1000;
    while (if_indextoname(static_cast<unsigned>(index), name) != nullptr) ++index;
    return index;
  }
  // Loopback delivers at once: a round that finds nothing ready ends the run.
  int RunCallbacks() override {
    int total = 0;
    for (int rounds = 0; rounds < 100; ++rounds) {
      // The first round waits up to 200 ms and later ones 20 ms; at most 100 rounds run.
      const int ran = watcher_.RunOnce(rounds == 0 ? 200 : 20);
      if (ran == 0) break;
      total += ran;
    }
    return total;
  }

 private:
  platform::PollReadinessWatcher watcher_;
  // Declared after watcher_, so it is built on an existing watcher and destroyed before it.
  platform::PosixUdpSocket peer_{watcher_};
};

class FakeUdpSocketRules : public ::testing::TestWithParam<UdpCase> {};
class LoopbackUdpSocketRules : public ::testing::TestWithParam<UdpCase> {};

TEST_P(FakeUdpSocketRules, Hold) {
  FakeBench bench;
  // Each case drives the bench and returns a log, which is compared whole with the expected one.
  EXPECT_EQ(GetParam().run(bench), GetParam().log);
}

TEST_P(LoopbackUdpSocketRules, Hold) {
  LoopbackBench bench;
  EXPECT_EQ(GetParam().run(bench), GetParam().log);
}

// Both suites take the same cases, so the fake socket and the kernel socket must give identical
// logs.
const auto kName = [](const auto& p) { return std::string(p.param.name); };
INSTANTIATE_TEST_SUITE_P(Cases, FakeUdpSocketRules, ::testing::ValuesIn(testsupport::UdpCases()),
                         kName);
INSTANTIATE_TEST_SUITE_P(Cases, LoopbackUdpSocketRules,
                         ::testing::ValuesIn(testsupport::UdpCases()), kName);

}  // namespace
}  // namespace ardvix
