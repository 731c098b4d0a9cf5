// The batch probe: every address probed in the same cycles, with the single probe's
// evidence, and "not probed" wherever a verdict would rest on nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "nettools/batch_probe.h"
#include "ping_fakes.h"

namespace ardvix::nettools {
namespace {

using pingtest::EchoReplyTo;
using Inbound = platform::headless::IcmpArrival;

constexpr uint32_t kA = 0x0A000010, kB = 0x0A000011, kC = 0x0A000012;

class BatchProbeTest : public ::testing::Test {
 protected:
  std::string Run(const std::vector<uint32_t>& addresses) {
    return VerdictText(probe_.Run(addresses, /*given_interface=*/4, /*count=*/2));
  }
  // Hosts that answer echo requests: the reply comes from `source` for a request to `to`.
  void Answer(uint32_t to, uint32_t source) {
    answers_.push_back({to, source});
    script_.on_send = [this](const std::vector<uint8_t>& request, int) {
      std::vector<Inbound> in;
      const uint32_t destination = script_.destinations.back();
      for (const auto& [t, s] : answers_) {
        if (t == destination) in.push_back({EchoReplyTo(request), s});
      }
      return in;
    };
  }

  std::vector<std::pair<uint32_t, uint32_t>> answers_;
  platform::headless::VirtualClock clock_;
  platform::headless::IcmpScript script_;
  platform::headless::FakeIcmpSocketFactory factory_{script_, clock_};
  platform::headless::FakeHostInfo host_;
  pingtest::FixedNeighbourTable neighbours_;
  pingtest::ArpScript arp_;
  pingtest::FakeArpProbeFactory arp_factory_{arp_};
  platform::StopEvent stop_;
  PingEnvironment env_{&factory_, &host_, &clock_, &neighbours_, &arp_factory_, 5000, 1000};
  BatchProbe probe_{env_, stop_};
};

TEST_F(BatchProbeTest, AllAddressesShareTheCyclesOfOneProbe) {
  Answer(kB, kB);
  const uint32_t start = clock_.TickCountMs();
  EXPECT_EQ(Run({kA, kB, kC}), "fuf");
  // Two cycles of pause and wait, whatever the number of addresses.
  EXPECT_EQ(clock_.TickCountMs() - start, 2u * 6000u);
  // The answered address is not asked again; every request leaves on the segment's interface.
  EXPECT_EQ(script_.destinations, (std::vector<uint32_t>{kA, kB, kC, kA, kC}));
  EXPECT_EQ(script_.interfaces, std::vector<int>(5, 4));
  EXPECT_EQ(arp_.opened.size(), 3u);
  EXPECT_TRUE(script_.closed);
}

TEST_F(BatchProbeTest, AReplyCountsOnlyFromTheAddressItsRequestWentTo) {
  Answer(kA, kC);  // a reply to the request for A, but from C
  EXPECT_EQ(Run({kA, kC}), "ff");
}

TEST_F(BatchProbeTest, AHolderThatOnlyAnswersArpHoldsItsAddress) {
  arp_.answer_after_probes = 1;
  EXPECT_EQ(Run({kA, kB}), "uu");
}

TEST_F(BatchProbeTest, AnAddressNoRequestReachedIsNotProbed) {
  script_.send_errors = {ENETUNREACH, 0, ENETUNREACH, 0};  // A fails in both cycles
  EXPECT_EQ(Run({kA, kB}), "nf");
}

TEST_F(BatchProbeTest, NoSocketOrAStopLeavesEverythingNotProbed) {
  script_.open_error = EPERM;
  EXPECT_EQ(Run({kA, kB}), "nn");
  script_.open_error = 0;
  stop_.Signal();
  EXPECT_EQ(Run({kA, kB}), "nn");
}

}  // namespace
}  // namespace ardvix::nettools
