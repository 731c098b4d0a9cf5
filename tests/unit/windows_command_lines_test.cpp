// The Windows program's command lines (built into the Windows program; plain C++, so they
// are checked here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/arp_cache_flush.h"
#include "platform/ping_command_line.h"
#include "platform/socket_error_text.h"

namespace ardvix::platform {
namespace {

// One parameter row: the adapter index handed to PingCommandLineFor and the exact command text
// expected for it.
struct Case {
  int interface_index;
  std::string text;
};

class WindowsPingLine : public ::testing::TestWithParam<Case> {};

TEST_P(WindowsPingLine, FourEchoRequestsInAConsoleFromTheDevicesAdapter) {
  // Only index 7 has an address. Index 9 is listed without one, and indexes 0 and 3 match no
  // adapter here, so the last three cases all take the plain fallback line.
  const std::vector<platform::InterfaceInfo> adapters = {
      {"Ethernet", 7, 0xC0A80A02u, 0xFFFFFF00u, true, false, true},  // 192.168.10.2
      {"Wi-Fi", 9, 0, 0, false, false, true},                        // no address
  };
  platform::IpAddressParts address{{10, 99, 0, 77}, 4};
  // As the expectations show, "-S" with the adapter's dotted address appears only when the index
  // names a listed adapter that has an address.
  const PingCommandLine line = PingCommandLineFor(adapters, GetParam().interface_index, address);
  EXPECT_EQ(line.text, GetParam().text);
  // Every case expects the ping to run in a console of its own.
  EXPECT_TRUE(line.own_console);
}

// Test names come from the parameter's position, so the cases read Case0 to Case3 in the order
// given.
INSTANTIATE_TEST_SUITE_P(Adapters, WindowsPingLine,
                         ::testing::Values(Case{7, "ping -n 4 -S 192.168.10.2 10.99.0.77"},
                                           Case{0, "ping -n 4 10.99.0.77"},   // not known
                                           Case{3, "ping -n 4 10.99.0.77"},   // gone
                                           Case{9, "ping -n 4 10.99.0.77"}),  // no address
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(WindowsArpFlush, DeletesEveryEntry) { EXPECT_STREQ(kArpFlushCommand, "arp -d *"); }

TEST(WindowsSocketError, IsNamedByItsWinsockNumber) {
  // The text is "WSAError: " followed by the number as given.
  EXPECT_EQ(SocketErrorText(10051), "WSAError: 10051");
}

}  // namespace
}  // namespace ardvix::platform
