/*
 * Tests DetectLocalAddress against a fake host. It resolves the host name, skips loopback results
 * and falls back to the first broadcast-capable interface, then fills a 20-byte buffer with
 * 'LI=<address>' and a newline. Detection succeeds only if a mask shows up within the first
 * kReportBytesExamined bytes of the interface report it writes to the working directory.
 * FormatInterfaceReport is also checked for which interfaces it lists. Each fixture test runs in a
 * fresh temporary directory, so report files never collide.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nettools/interface_report.h"
#include "nettools/local_address.h"
#include "platform/headless/fake_host_info.h"

namespace ardvix::nettools {
namespace {

// Packs four octets, most significant first: Ip(192, 168, 0, 10) is 0xC0A8000A.
constexpr uint32_t Ip(int a, int b, int c, int d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

// Builds an interface that is up; every non-loopback one is marked broadcast-capable, which the
// fallback depends on.
platform::InterfaceInfo Iface(const char* name, uint32_t address, uint32_t mask,
                              bool loopback = false) {
  platform::InterfaceInfo i;
  i.name = name;
  i.address = address;
  i.netmask = mask;
  i.up = true;
  i.loopback = loopback;
  i.broadcast = !loopback;
  return i;
}

// Each test runs in a directory of its own: the report file lands in the current directory.
class DetectLocalAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name holds the process id and the test name, so separate tests and parallel
    // runs get separate directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("ardvix-local-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    // Switches directory because the report lands in the current one; TearDown switches back
    // before deleting the directory.
    std::filesystem::current_path(dir_);
    host_.SetHostName("fieldlaptop");
    host_.SetInterfaces({Iface("lo", Ip(127, 0, 0, 1), Ip(255, 0, 0, 0), true),
                         Iface("eth0", Ip(192, 168, 0, 10), Ip(255, 255, 255, 0))});
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  bool Detect() {
    found_ = DetectLocalAddress(host_, text_);
    return found_ == LocalAddressFound::kFound;
  }
  // Reads the buffer as a C string, so it stops at the first NUL, and an all-zero buffer reads as
  // empty.
  std::string Text() const { return text_.data(); }

  std::filesystem::path dir_, old_;
  platform::headless::FakeHostInfo host_;
  // 20 bytes fit 'LI=' (3), the longest dotted address (15), a newline and a NUL: 3 + 15 + 1 + 1.
  std::array<char, 20> text_{};
  LocalAddressFound found_ = LocalAddressFound::kFound;
};

TEST_F(DetectLocalAddressTest, FirstResolvedAddressBecomesTheText) {
  host_.SetResolution("fieldlaptop", {Ip(192, 168, 0, 10), Ip(10, 1, 1, 1)});
  EXPECT_TRUE(Detect());
  EXPECT_EQ(Text(), "LI=192.168.0.10\n");
  EXPECT_EQ(std::strlen(text_.data()), 16u);
}

TEST_F(DetectLocalAddressTest, LoopbackFirstResolutionTakesTheFirstRealAddress) {
  host_.SetResolution("fieldlaptop", {Ip(127, 0, 1, 1), Ip(10, 20, 30, 40)});
  EXPECT_TRUE(Detect());
  EXPECT_EQ(Text(), "LI=10.20.30.40\n");
}

TEST_F(DetectLocalAddressTest, LoopbackOnlyResolutionFallsBackToTheFirstBroadcastInterface) {
  host_.SetResolution("fieldlaptop", {Ip(127, 0, 1, 1)});
  EXPECT_TRUE(Detect());
  EXPECT_EQ(Text(), "LI=192.168.0.10\n");
}

// A PC whose interfaces cannot reach a network has nothing in its report, whatever its
// host name resolves to: start-up says so instead of leaving it to the first IP Find.
TEST_F(DetectLocalAddressTest, PcWithoutANetworkSaysSoAtStartUp) {
  platform::InterfaceInfo down = Iface("eth0", Ip(192, 168, 0, 10), Ip(255, 255, 255, 0));
  down.up = false;
  platform::InterfaceInfo unaddressed = Iface("eth1", 0, 0);
  const struct {
    const char* name;
    std::vector<platform::InterfaceInfo> interfaces;
  } kCases[] = {
      {"loopback only", {Iface("lo", Ip(127, 0, 0, 1), Ip(255, 0, 0, 0), true)}},
      {"loopback and a down interface",
       {Iface("lo", Ip(127, 0, 0, 1), Ip(255, 0, 0, 0), true), down}},
      {"an interface without an address", {unaddressed}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared each round, so an empty Text shows that nothing was written this time.
    text_.fill(0);
    host_.SetInterfaces(c.interfaces);
    host_.SetResolution("fieldlaptop", {Ip(127, 0, 1, 1)});
    EXPECT_FALSE(Detect());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(found_, LocalAddressFound::kNoMask);  // the window says kNoAddressMessage
  }
}

TEST(InterfaceReportTest, ListsOnlyInterfacesThatCanReachANetwork) {
  platform::InterfaceInfo down = Iface("eth9", Ip(172, 16, 0, 5), Ip(255, 255, 0, 0));
  down.up = false;
  const std::string report =
      FormatInterfaceReport({Iface("lo", Ip(127, 0, 0, 1), Ip(255, 0, 0, 0), true), down,
                             Iface("eth0", Ip(192, 168, 0, 10), Ip(255, 255, 255, 0))});
  // Loopback and down interfaces are left out entirely, addresses included; the up interface
  // appears with its mask in dotted form.
  EXPECT_EQ(report.find("Interface lo"), std::string::npos);
  EXPECT_EQ(report.find("eth9"), std::string::npos);
  EXPECT_EQ(report.find("172.16.0.5"), std::string::npos);
  EXPECT_NE(report.find("Interface eth0:"), std::string::npos);
  EXPECT_NE(report.find("Subnet Mask . . . . . . . . . . . : 255.255.255.0"), std::string::npos);
}

TEST_F(DetectLocalAddressTest, UnresolvableOrMissingHostNameFailsWithoutMessage) {
  host_.SetUnresolvable("fieldlaptop");
  EXPECT_FALSE(Detect());
  EXPECT_EQ(found_, LocalAddressFound::kNotFound);
  host_.SetHostName(std::nullopt);
  EXPECT_FALSE(Detect());
  EXPECT_EQ(found_, LocalAddressFound::kNotFound);
  EXPECT_EQ(Text(), "");
}

TEST_F(DetectLocalAddressTest, MaskBeyondTheFirst400BytesIsNotSeen) {
  std::vector<platform::InterfaceInfo> many;
  // Six unmasked interfaces push the real mask past the bytes examined, so detection fails with
  // kNoMask even though the address resolves.
  for (int i = 0; i < 6; ++i) many.push_back(Iface("tun-unmasked", Ip(10, 0, 0, i + 1), 0));
  many.push_back(Iface("eth0", Ip(192, 168, 0, 10), Ip(255, 255, 255, 0)));
  host_.SetInterfaces(many);
  host_.SetResolution("fieldlaptop", {Ip(192, 168, 0, 10)});
  EXPECT_FALSE(Detect());
  EXPECT_EQ(found_, LocalAddressFound::kNoMask);
  EXPECT_EQ(Text(), "");
  // The report is left in the working directory, whole.
  std::ifstream report(kReportFile);
  std::stringstream content;
  content << report.rdbuf();
  // The mask is present in the report, but only after offset kReportBytesExamined.
  EXPECT_GT(content.str().find("255.255.255.0"), kReportBytesExamined);
}

TEST_F(DetectLocalAddressTest, A255InsideAnAddressPassesTheCheck) {
  host_.SetInterfaces({Iface("eth0", Ip(10, 255, 1, 2), Ip(254, 0, 0, 0))});
  host_.SetResolution("fieldlaptop", {Ip(10, 255, 1, 2)});
  EXPECT_TRUE(Detect());
  EXPECT_EQ(Text(), "LI=10.255.1.2\n");
}

TEST_F(DetectLocalAddressTest, ReportIsReplacedAtEveryStart) {
  { std::ofstream(kReportFile) << std::string(2000, '#'); }
  // The 2000-byte earlier report is overwritten, not appended to, so no '#' survives.
  host_.SetResolution("fieldlaptop", {Ip(192, 168, 0, 10)});
  EXPECT_TRUE(Detect());
  std::ifstream report(kReportFile);
  std::stringstream content;
  content << report.rdbuf();
  EXPECT_EQ(content.str().find('#'), std::string::npos);
}

}  // namespace
}  // namespace ardvix::nettools
