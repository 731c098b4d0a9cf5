// The vendor of a MAC address from the IEEE registries' CSV form.
#include "discovery/mac_vendor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ardvix::discovery {
namespace {

// A few lines of each registry as ieee-data lays them out, with the traps of the real
// files: a quoted name with a comma, a quoted address with commas and a line break, a
// MA-M and a MA-S block inside MA-L blocks registered to the IEEE itself.
constexpr std::string_view kOui =
    "Registry,Assignment,Organization Name,Organization Address\r\n"
    "MA-L,0012AB,Northwind Cameras,1 Road Town  US 1000 \r\n"
    "MA-L,70B3D5,IEEE Registration Authority,445 Hoes Lane Piscataway NJ US 08554 \r\n"
    "MA-L,F4E2C6,\"Lens, Iris and Co.\",\"Unit 4, Dock St\nPort  GB X1 \"\r\n"
    "MA-L,001CA0,IEEE Registration Authority,445 Hoes Lane Piscataway NJ US 08554 \r\n"
    "MA-L,ZZ12AB,Broken line,\r\n"
    "MA-L,0012AC\r\n";
constexpr std::string_view kMam =
    "Registry,Assignment,Organization Name,Organization Address\n"
    "MA-M,001CA05,Medium Block Ltd,Somewhere\n";
constexpr std::string_view kOui36 =
    "Registry,Assignment,Organization Name,Organization Address\n"
    "MA-S,70B3D5F2F,Small Block GmbH,\"Str. 3, Berlin DE\"\n"
    "IAB,0050C27D5,Old Block AG,Street 1\n";

TEST(MacVendorTest, LongestAssignedPrefixNamesTheVendor) {
  VendorRegistry r;
  EXPECT_EQ(r.AddCsv(kOui), 4u);
  EXPECT_EQ(r.AddCsv(kMam), 1u);
  EXPECT_EQ(r.AddCsv(kOui36), 2u);
  struct Case {
    const char* mac;
    const char* vendor;
  };
  const Case cases[] = {
      {"00:12:ab:00:00:01", "Northwind Cameras"},
      {"00-12-AB-FF-FF-FF", "Northwind Cameras"},
      {"F4:E2:C6:01:02:03", "Lens, Iris and Co."},
      {"70:B3:D5:F2:FF:FF", "Small Block GmbH"},             // MA-S inside an IEEE MA-L
      {"70:B3:D5:F3:00:00", "IEEE Registration Authority"},  // beside it
      {"00:1C:A0:5F:00:01", "Medium Block Ltd"},             // MA-M
      {"00:50:C2:7D:5A:BC", "Old Block AG"},                 // IAB
      {"00:12:AC:00:00:01", ""},                             // no name on its line
      {"00:99:99:00:00:01", ""},                             // not assigned
      {"02:12:AB:00:00:01", kLocallyAdministered},
      {"F6:E2:C6:01:02:03", kLocallyAdministered},
      {"00:12:AB:00:00", ""},
      {"00:12:AB:00:00:0G", ""},
      {"00.12.AB.00.00.01", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Lookup(c.mac), c.vendor) << c.mac;
}

TEST(MacVendorTest, InstalledRegistriesAreRead) {
  if (!std::filesystem::exists(std::filesystem::path(ARDVIX_IEEE_DATA_DIR) / "oui.csv"))
    GTEST_SKIP() << "ieee-data is not installed";
  // Tens of thousands of assignments; the IEEE's own block is among them.
  EXPECT_GT(InstalledVendors().size(), 10000u);
  EXPECT_EQ(InstalledVendors().Lookup("70:B3:D5:00:00:00").empty(), false);
}

}  // namespace
}  // namespace ardvix::discovery
