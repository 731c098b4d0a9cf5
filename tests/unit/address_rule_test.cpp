// The address rule: every class of address no device can hold, the edges of a subnet's host
// range, and the gateway's place in the subnet.
#include <string>

#include <gtest/gtest.h>

#include "platform/host_info.h"
#include "site/address_rule.h"

namespace ardvix::site {
namespace {

// One row of the table: the three dotted quads handed to CheckStaticSettings, the verdict and
// exact message expected, and a name that the lambda at the end of the instantiation turns into
// the test's suffix.
struct RuleCase {
  const char* name;
  const char* address;
  const char* mask;
  const char* gateway;
  AddressVerdict verdict;
  const char* message;  // "" for accepted settings
};

class AddressRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Each row checks both entry points on the same inputs: CheckStaticSettings must give the row's
// verdict and message, and StaticSettingsRefusal must give a value exactly when that check is not
// ok().
TEST_P(AddressRuleTest, GivesItsVerdictAndSaysWhy) {
  const RuleCase& c = GetParam();
  // The parse result is unwrapped with value(), so every row must hold well-formed dotted quads;
  // the rule itself only ever sees parsed addresses.
  const auto parse = [](const char* text) { return platform::ParseDottedQuad(text).value(); };
  const AddressCheck check = CheckStaticSettings(parse(c.address), parse(c.mask), parse(c.gateway));
  EXPECT_EQ(check.verdict, c.verdict);
  EXPECT_EQ(check.message, c.message);
  // ok() must be true for kOk and false for every other verdict, so a new verdict has to fall on
  // the right side of it.
  EXPECT_EQ(check.ok(), c.verdict == AddressVerdict::kOk);
  EXPECT_EQ(StaticSettingsRefusal(parse(c.address), parse(c.mask), parse(c.gateway)).has_value(),
            !check.ok());
}

constexpr const char* kMask24 = "255.255.255.0";
using V = AddressVerdict;

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressRuleTest,
    ::testing::Values(
        RuleCase{"FirstHostOfA24", "192.168.1.1", kMask24, "192.168.1.254", V::kOk, ""},
        RuleCase{"LastHostOfA24", "192.168.1.254", kMask24, "192.168.1.1", V::kOk, ""},
        RuleCase{"HostsOfA30", "10.0.0.1", "255.255.255.252", "10.0.0.2", V::kOk, ""},
        RuleCase{"WideSubnet", "10.200.0.0", "255.0.0.0", "10.0.0.1", V::kOk, ""},
        RuleCase{"Multicast", "224.0.0.5", kMask24, "224.0.0.1", V::kAddressNotUnicast,
                 "the address 224.0.0.5 is a multicast address, which no device can hold"},
        RuleCase{"LastMulticast", "239.255.255.250", kMask24, "239.255.255.1",
                 V::kAddressNotUnicast,
                 "the address 239.255.255.250 is a multicast address, which no device can hold"},
        RuleCase{"ClassE", "240.0.0.7", kMask24, "240.0.0.1", V::kAddressNotUnicast,
                 "the address 240.0.0.7 is a reserved address (240.0.0.0/4), which no device can "
                 "hold"},
        RuleCase{"LimitedBroadcast", "255.255.255.255", kMask24, "255.255.255.1",
                 V::kAddressNotUnicast,
                 "the address 255.255.255.255 is the limited broadcast address, which no device "
                 "can hold"},
        RuleCase{"ThisNetwork", "0.1.2.3", kMask24, "0.1.2.1", V::kAddressNotUnicast,
                 "the address 0.1.2.3 is an address of \"this network\" (0.0.0.0/8), which no "
                 "device can hold"},
        RuleCase{"Loopback", "127.0.0.2", kMask24, "127.0.0.1", V::kAddressNotUnicast,
                 "the address 127.0.0.2 is a loopback address, which no device can hold"},
        RuleCase{"SubnetsNetworkAddress", "192.168.1.0", kMask24, "192.168.1.1",
                 V::kAddressIsNetwork,
                 "the address 192.168.1.0 is the network address of its subnet "
                 "192.168.1.0/255.255.255.0, not a host address"},
        RuleCase{"SubnetsBroadcastAddress", "192.168.1.255", kMask24, "192.168.1.1",
                 V::kAddressIsBroadcast,
                 "the address 192.168.1.255 is the broadcast address of its subnet "
                 "192.168.1.0/255.255.255.0, not a host address"},
        RuleCase{"MaskWithAHole", "10.0.0.5", "255.0.255.0", "10.0.0.1", V::kBadMask,
                 "the mask 255.0.255.0 is not a usable subnet mask (its one bits must be "
                 "contiguous from the top and leave room for at least two hosts)"},
        RuleCase{"MaskOf31Bits", "10.0.0.0", "255.255.255.254", "10.0.0.1", V::kBadMask,
                 "the mask 255.255.255.254 is not a usable subnet mask (its one bits must be "
                 "contiguous from the top and leave room for at least two hosts)"},
        RuleCase{"MaskOf32Bits", "10.0.0.5", "255.255.255.255", "10.0.0.5", V::kBadMask,
                 "the mask 255.255.255.255 is not a usable subnet mask (its one bits must be "
                 "contiguous from the top and leave room for at least two hosts)"},
        RuleCase{"GatewayMulticast", "192.168.1.10", kMask24, "224.0.0.1", V::kGatewayNotUnicast,
                 "the gateway 224.0.0.1 is a multicast address, which no router can hold"},
        RuleCase{"GatewayOutsideTheSubnet", "192.168.1.10", kMask24, "192.168.2.1",
                 V::kGatewayOutsideSubnet,
                 "the gateway 192.168.2.1 is outside the subnet 192.168.1.0/255.255.255.0 of the "
                 "address 192.168.1.10"},
        RuleCase{"GatewayIsTheNetworkAddress", "192.168.1.10", kMask24, "192.168.1.0",
                 V::kGatewayIsNetwork,
                 "the gateway 192.168.1.0 is the network address of the subnet "
                 "192.168.1.0/255.255.255.0, not a host address"},
        RuleCase{"GatewayIsTheBroadcastAddress", "192.168.1.10", kMask24, "192.168.1.255",
                 V::kGatewayIsBroadcast,
                 "the gateway 192.168.1.255 is the broadcast address of the subnet "
                 "192.168.1.0/255.255.255.0, not a host address"},
        RuleCase{"GatewayIsTheAddress", "192.168.1.10", kMask24, "192.168.1.10",
                 V::kGatewayIsAddress, "the gateway 192.168.1.10 is the device's own address"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace ardvix::site
