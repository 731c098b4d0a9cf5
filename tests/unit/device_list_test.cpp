// DeviceList on a headless window: finding rows by text in any column, and the MAC index
// staying in step with the rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/device_list.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/virtual_clock.h"
#include "window/control_ids.h"
#include "window/main_window_template.h"

namespace ardvix::discovery {
namespace {

struct NoEvents : platform::WindowEvents {
  void OnCommand(int) override {}
};

protocol::DeviceRecord Device(const std::string& mac, const std::string& id) {
  protocol::DeviceRecord r;
  r.ipAddress = "10.0.0.1";
  r.macAddress = mac;
  r.gateway = "10.0.0.254";
  r.subnetMask = "255.255.255.0";
  r.bootProto = "static";
  r.id = id;
  r.webPort = "80";
  return r;
}

class DeviceListTest : public ::testing::Test {
 protected:
  DeviceListTest() {
    for (int c = 0; c < 7; ++c) window_->InsertColumn(window::IDC_DEVICE_LIST, c, "c", 50);
    list_.AddDeviceRow(Device("00:1a:2b:3c:4d:01", "admin"));
    list_.AddDeviceRow(Device("00:1a:2b:3c:4d:02", "abcdefghijklmnopqrstu"));  // ID of 21
    list_.AddDeviceRow(Device("00:1a:2b:3c:4d:03", "Admin"));
  }
  platform::headless::VirtualClock clock_;
  platform::headless::HeadlessBackend backend_{clock_};
  NoEvents events_;
  std::unique_ptr<platform::Window> window_ =
      backend_.CreateDialogWindow(window::MainWindowTemplate(), events_, nullptr);
  DeviceList list_{*window_, window::IDC_DEVICE_LIST};
};

struct FindCase {
  const char* name;
  int column;
  const char* text;
  int row;
};

class FindRowByTextTest : public DeviceListTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindRowByTextTest, GivesTheFirstRowWhoseFirst17CharactersMatchIgnoringCase) {
  const FindCase& c = GetParam();
  EXPECT_EQ(list_.FindRowByText(c.column, c.text), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindRowByTextTest,
    ::testing::Values(FindCase{"MacInOtherCase", 1, "00:1A:2B:3C:4D:03", 2},
                      FindCase{"MacNotListed", 1, "00:1a:2b:3c:4d:04", -1},
                      FindCase{"MacWithMoreThan17Characters", 1, "00:1a:2b:3c:4d:01x", -1},
                      FindCase{"MacShorterThanTheCell", 1, "00:1a:2b:3c:4d:0", -1},
                      FindCase{"FirstOfEqualRowsInOtherColumn", 5, "ADMIN", 0},
                      FindCase{"LongCellComparedOnItsFirst17", 5, "ABCDEFGHIJKLMNOPQ", 1},
                      FindCase{"LongTextNeverMatchesACutCell", 5, "abcdefghijklmnopqr", -1},
                      FindCase{"EqualTextsInEveryRowGiveTheFirst", 3, "255.255.255.0", 0},
                      FindCase{"EmptyTextMatchesNoFilledCell", 5, "", -1}),
    [](const auto& test) { return std::string(test.param.name); });

// A listed MAC from another address (in another case, with dashes) is a second device with
// the same MAC: the first row stays as it was and says where else the MAC answers.
TEST_F(DeviceListTest, AListedMacFromAnotherAddressStaysOneRowMarkedWithTheOtherAddress) {
  protocol::DeviceRecord again = Device("00-1A-2B-3C-4D-02", "other");
  again.ipAddress = "10.0.0.99";
  for (int copy = 0; copy < 2; ++copy) list_.AddDeviceRow(again);
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:02", "again"));  // the first device again
  EXPECT_EQ(list_.RowCount(), 3);
  EXPECT_EQ(list_.RowTexts(1)[0], "10.0.0.1");
  EXPECT_EQ(list_.RowTexts(1)[5], "abcdefghijklmnopqrstu");
  EXPECT_EQ(window_->CellText(window::IDC_DEVICE_LIST, 1, 0), "10.0.0.1 (MAC also at 10.0.0.99)");
  EXPECT_EQ(list_.RowAlsoAt(1), std::vector<std::string>{"10.0.0.99"});
  EXPECT_EQ(list_.AddressesOf("00:1a:2b:3c:4d:02"),
            (std::vector<std::string>{"10.0.0.1", "10.0.0.99"}));
  // Devices of their own, though they share an address: no mark.
  EXPECT_TRUE(list_.RowAlsoAt(0).empty());
  EXPECT_EQ(window_->CellText(window::IDC_DEVICE_LIST, 0, 0), "10.0.0.1");
  list_.DeleteAllRows();
  list_.AddDeviceRow(again);
  EXPECT_TRUE(list_.RowAlsoAt(0).empty());
}

TEST_F(DeviceListTest, EmptiedListForgetsEveryMac) {
  list_.DeleteAllRows();
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_EQ(list_.FindRowByText(1, "00:1a:2b:3c:4d:01"), -1);
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:03", "x"));
  EXPECT_EQ(list_.FindRowByText(1, "00:1a:2b:3c:4d:03"), 0);
  EXPECT_EQ(list_.RowCount(), 1);
}

TEST_F(DeviceListTest, DeviceBytesAreShownDecodedAndKeptAsTheyCame) {
  const std::string id = "\xB0\xFC\xB8\xAE\xC0\xDA";  // 관리자 in CP949
  const std::string mac = "00:1a:2b:3c:4d:\x80X";     // a byte that is not CP949
  list_.AddDeviceRow(Device(mac, id));
  ASSERT_EQ(list_.RowCount(), 4);
  EXPECT_EQ(window_->CellText(window::IDC_DEVICE_LIST, 3, 5), "관리자");
  EXPECT_EQ(window_->CellText(window::IDC_DEVICE_LIST, 3, 1), "00:1a:2b:3c:4d:\xEF\xBF\xBDX");
  EXPECT_EQ(list_.RowTexts(3)[5], id);
  EXPECT_EQ(list_.RowTexts(3)[1], mac);
  // Found by the device's bytes (ASCII letters in any case), not by the decoded text.
  EXPECT_EQ(list_.FindRowByText(5, id), 3);
  EXPECT_EQ(list_.FindRowByText(5, "관리자"), -1);
  EXPECT_EQ(list_.FindRowByText(1, "00:1A:2B:3C:4D:\x80x"), 3);
  EXPECT_EQ(list_.FindRowByText(1, "00:1a:2b:3c:4d:\xEF\xBF\xBDX"), -1);
}

TEST_F(DeviceListTest, ControlsInADeviceTextAreShownVisibleOnTheRowsLine) {
  // A title-setting sequence, a bell and a line break: a cell is one line of plain text.
  const std::string id = "=\x1b]0;X\x07\r\n";
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:09", id));
  EXPECT_EQ(window_->CellText(window::IDC_DEVICE_LIST, 3, 5), "=\\x1b]0;X\\x07\\x0d\\x0a");
  EXPECT_EQ(list_.RowTexts(3)[5], id);  // what goes back to the device is what it sent
}

TEST_F(DeviceListTest, RowTextsOfNoRowAreEmpty) {
  for (const int row : {-1, 3}) {
    for (const auto& text : list_.RowTexts(row)) EXPECT_TRUE(text.empty());
  }
}

// Each row keeps the interface its device answered on; a repeated announcement (from
// whatever interface) leaves the first row's, and an emptied list forgets them all.
TEST_F(DeviceListTest, EachRowKeepsTheInterfaceItsDeviceAnsweredOn) {
  list_.DeleteAllRows();
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:01", "a"), 4);
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:02", "b"), 0);
  list_.AddDeviceRow(Device("00:1A:2B:3C:4D:01", "a"), 9);
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:03", "c"), 7);
  EXPECT_EQ(list_.RowCount(), 3);
  EXPECT_EQ((std::vector<int>{list_.RowInterface(0), list_.RowInterface(1), list_.RowInterface(2),
                              list_.RowInterface(3), list_.RowInterface(-1)}),
            (std::vector<int>{4, 0, 7, 0, 0}));
  list_.DeleteAllRows();
  list_.AddDeviceRow(Device("00:1a:2b:3c:4d:03", "c"));
  EXPECT_EQ(list_.RowInterface(0), 0);
  EXPECT_EQ(list_.RowInterface(1), 0);
}

}  // namespace
}  // namespace ardvix::discovery
