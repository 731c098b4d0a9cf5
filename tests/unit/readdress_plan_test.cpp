// The batch address plan: consecutive addresses in list order, skipping what is not usable
// and what other selected cameras hold, never leaving the subnet.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <set>
#include <string>
#include <vector>

#include "site/readdress_plan.h"

namespace ardvix::site {
namespace {

// Parses a dotted quad to a host-order value. A string that fails to parse fails the check and
// yields 0.
uint32_t A(const char* dotted) {
  in_addr a{};
  EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1) << dotted;
  return ntohl(a.s_addr);
}

std::vector<std::string> Dotted(const std::vector<uint32_t>& plan) {
  std::vector<std::string> out;
  for (const uint32_t a : plan) {
    if (a == 0) {
      out.push_back("-");
      continue;
    }
    in_addr n{htonl(a)};
    char text[INET_ADDRSTRLEN];
    out.push_back(inet_ntop(AF_INET, &n, text, sizeof text));
  }
  return out;
}

// Each row is one case: first and mask set where the sequence starts and which subnet it may not
// leave.
struct PlanCase {
  const char* name;
  const char* first;
  const char* mask;
  std::vector<const char*> current;  // the cameras' addresses, in list order
  std::vector<const char*> in_use;   // not usable
  // The plan in dotted form, with "-" for a camera left without an address.
  std::vector<std::string> expected;
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, GivesEachCameraItsAddress) {
  const PlanCase& c = GetParam();
  std::vector<uint32_t> current;
  for (const char* a : c.current) current.push_back(A(a));
  std::set<uint32_t> in_use;
  for (const char* a : c.in_use) in_use.insert(A(a));
  // Builds SequenceLengthFor(current.size()) addresses counting up from first within the mask.
  // PlanAddresses then hands them out one per camera in list order, and the predicate rejects only
  // addresses in in_use.
  const auto sequence = AddressSequence(A(c.first), A(c.mask), SequenceLengthFor(current.size()));
  const auto plan =
      PlanAddresses(sequence, current, [&](uint32_t a) { return in_use.count(a) == 0; });
  EXPECT_EQ(Dotted(plan), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTable,
    ::testing::Values(
        PlanCase{"Consecutive",
                 "192.168.77.150",
                 "255.255.255.0",
                 {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                 {},
                 {"192.168.77.150", "192.168.77.151", "192.168.77.152"}},
        PlanCase{"AnAddressInUseIsSkipped",
                 "192.168.77.150",
                 "255.255.255.0",
                 {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"},
                 {"192.168.77.151"},
                 {"192.168.77.150", "192.168.77.152", "192.168.77.153", "192.168.77.154"}},
        // The second camera holds .151: the first may not take it, the second keeps it.
        PlanCase{"ACameraKeepsItsOwnAddress",
                 "192.168.77.150",
                 "255.255.255.0",
                 {"10.0.0.1", "192.168.77.151", "10.0.0.3"},
                 {},
                 {"192.168.77.150", "192.168.77.151", "192.168.77.152"}},
        // The third camera holds .150: nobody else takes it, and the sequence has passed it
        // when the third camera's turn comes.
        PlanCase{"AnotherCamerasAddressIsSkipped",
                 "192.168.77.150",
                 "255.255.255.0",
                 {"10.0.0.1", "10.0.0.2", "192.168.77.150"},
                 {},
                 {"192.168.77.151", "192.168.77.152", "192.168.77.153"}},
        PlanCase{"TheBroadcastAddressIsNeverGiven",
                 "192.168.77.253",
                 "255.255.255.0",
                 {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                 {},
                 {"192.168.77.253", "192.168.77.254", "-"}},
        PlanCase{"InUseAddressesPushPastTheSubnet",
                 "10.1.1.5",
                 "255.255.255.248",
                 {"10.0.0.1", "10.0.0.2"},
                 {"10.1.1.5"},
                 {"10.1.1.6", "-"}},
        PlanCase{"TheNetworkAddressIsNoFirstAddress",
                 "192.168.77.0",
                 "255.255.255.0",
                 {"10.0.0.1"},
                 {},
                 {"-"}},
        // Two selected cameras that share an address: neither may keep it.
        PlanCase{"ASharedAddressIsNobodysOwn",
                 "192.168.77.150",
                 "255.255.255.0",
                 {"192.168.77.150", "192.168.77.150"},
                 {},
                 {"192.168.77.151", "192.168.77.152"}},
        PlanCase{"EverythingInUse",
                 "192.168.77.150",
                 "255.255.255.0",
                 {"10.0.0.1"},
                 {"192.168.77.150", "192.168.77.151", "192.168.77.152"},
                 {"-"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReaddressPlan, OnlyAddressesNoSelectedCameraHoldsAreProbed) {
  const auto sequence = AddressSequence(A("192.168.77.150"), A("255.255.255.0"), 4);
  EXPECT_EQ(Dotted(AddressesToProbe(sequence, {A("192.168.77.151"), A("10.0.0.9")})),
            (std::vector<std::string>{"192.168.77.150", "192.168.77.152", "192.168.77.153"}));
}

TEST(ReaddressPlan, UsableMasks) {
  struct {
    const char* mask;
    bool usable;
  } cases[] = {{"255.255.255.0", true}, {"255.255.0.0", true},   {"255.255.255.252", true},
               {"255.0.255.0", false},  {"0.0.0.0", false},      {"255.255.255.255", false},
               {"255.255.254.0", true}, {"255.255.255.1", false}};
  // All cases share this one test, so the mask in the message shows which case failed.
  for (const auto& c : cases) EXPECT_EQ(IsUsableNetmask(A(c.mask)), c.usable) << c.mask;
}

}  // namespace
}  // namespace ardvix::site
