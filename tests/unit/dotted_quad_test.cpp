/*
 * Compares the dotted-quad reader with the system's inet_pton over a list of well-formed and
 * malformed texts, then checks one value both ways. Both give an optional host-order number, so
 * for every text both must refuse it or both must read the same value.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/host_info.h"

namespace ardvix::platform {
namespace {

// The system's own parser, which the dotted-quad reader replaces: both must agree on every
// text a device or a file may give.
std::optional<uint32_t> SystemParse(const std::string& text) {
  in_addr a{};
  // inet_pton returns 1 only when it reads the text; 0 and -1 both become nullopt. ntohl turns the
  // network-order result into the host order that ParseDottedQuad returns.
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
  return ntohl(a.s_addr);
}

class DottedQuadText : public ::testing::TestWithParam<std::string> {};

TEST_P(DottedQuadText, ReadsAsInetPtonDoes) {
  EXPECT_EQ(ParseDottedQuad(GetParam()), SystemParse(GetParam())) << '"' << GetParam() << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, DottedQuadText,
                         ::testing::Values("192.168.1.20", "0.0.0.0", "255.255.255.255", "10.0.0.5",
                                           "256.1.2.3", "1.2.3.4.5", "1.2.3", "1.2.3.", ".1.2.3",
                                           "1..2.3", "01.2.3.4", "1.2.3.04", "1.2.3.0", "00.1.2.3",
                                           " 1.2.3.4", "1.2.3.4 ", "1.2.3.4\n", "+1.2.3.4",
                                           "1.2.3.-4", "1.2.3.4x", "0x1.2.3.4", "", ".",
                                           "1.2.3.1000", "1.2.3.99999999999", "1.2.3.255",
                                           "1.2.3.256", "192.168.001.1"),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(DottedQuad, FormatsWhatItReads) {
  EXPECT_EQ(ParseDottedQuad("192.168.1.20"), 0xC0A80114u);
  EXPECT_EQ(DottedQuad(*ParseDottedQuad("10.0.255.7")), "10.0.255.7");
}

}  // namespace
}  // namespace ardvix::platform
