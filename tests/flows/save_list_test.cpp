/*
 * Checks the Save command, which appends each listed device to cam.lst in the current directory as
 * fixed-width lines. SetUp gives each test a fresh temporary directory and a fixed local time.
 * Each test lists devices by delivering discovery announcements through List, sends IDC_SAVE, then
 * compares the file that CamLst reads back with lines built by Line around the date stamp. Other
 * cases cover an empty list, a directory in the file's place and a device that refuses writes; in
 * each of these the error text must reach a message box.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/announcement.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

// Local-address text given to every announcement that List builds.
constexpr const char* kLocal = "LI=192.168.0.10\n";
// The message box text expected when Save finds no rows to write.
const std::string kNothingToSave = "저장할 내용이 없습니다.";

// Runs each test in a fresh current directory, where the Save command writes cam.lst.
class SaveListTest : public MainWindowTest {
 protected:
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the created directory's name.
  // Moving into it makes the relative cam.lst land there, and the fixed clock makes the written
  // stamp equal kStamp.
  void SetUp() override {
    char pattern[] = "/tmp/ardvix-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    env.clock.SetLocalTime({2011, 3, 2, 9, 5, 30});
  }
  // Returns to the old directory before deleting the temporary one, so later tests do not run
  // inside a removed directory.
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }
  // Lists the devices in this order through discovery.
  void List(HeadlessWindow& w, const std::vector<std::pair<FakeDevice, std::string>>& devices) {
    // Starts discovery first, then delivers each announcement from its address on source port
    // 7005. Pump handles the announcements in delivery order, and that order becomes the list's
    // row order.
    w.Click(IDC_IP_FIND);
    const uint16_t port = DiscoveryPort();
    for (const auto& [device, address] : devices) {
      env.network.Deliver(port, Announcement(device, kLocal), address, 7005);
    }
    env.backend.Pump();
  }
  // Reads the whole file in binary, so the padding NULs and the CR LF line ends are compared byte
  // for byte.
  static std::string CamLst() {
    std::ifstream in("cam.lst", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Builds one expected record: the text is padded with NULs, or cut, to exactly 96 bytes, then CR
  // LF is added. For example, "abc" becomes 3 bytes plus 93 NULs plus "\r\n", 98 bytes in all.
  static std::string Line(const std::string& text) {
    std::string line = text;
    line.resize(96, '\0');
    return line + "\r\n";
  }

  std::filesystem::path dir_, old_dir_;
};

// The stamp bytes expected for the time SetUp sets. The later stamp in the second-save test
// differs from it only in the minute digits.
const std::string kStamp =
    "2011\xB3\xE2_03\xBF\xF9"
    "02\xC0\xCF_09\xBD\xC3"
    "05\xBA\xD0";

TEST_F(SaveListTest, AppendsOneLinePerRowInListOrder) {
  RunWindow([&](HeadlessWindow& w) {
    List(w, {{{"00:1A:2B:3C:4D:5E", "192.168.0.1", "255.255.255.0", "static", "admin", "80"},
              "192.168.0.100"},
             {{"00:1A:2B:3C:4D:01", "10.0.0.1", "255.0.0.0", "dhcp", "cam", "one"}, "10.0.0.7"},
             {{"00:1A:2B:3C:4D:02", "172.16.0.1", "255.255.0.0", "static", "x", "8080"},
              "172.16.5.5"}});
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    w.SendCommand(IDC_SAVE);
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
  // Each line holds the stamp, then the row's source address, MAC, gateway, mask and mode, joined
  // by '='. The ID and the web port are not written.
  EXPECT_EQ(CamLst(),
            Line(kStamp + "=192.168.0.100=00:1A:2B:3C:4D:5E=192.168.0.1=255.255.255.0=static") +
                Line(kStamp + "=10.0.0.7=00:1A:2B:3C:4D:01=10.0.0.1=255.0.0.0=dhcp") +
                Line(kStamp + "=172.16.5.5=00:1A:2B:3C:4D:02=172.16.0.1=255.255.0.0=static"));
}

TEST_F(SaveListTest, LinesHoldTheDeviceBytesAsTheyCame) {
  // A gateway text in Korean and a mask text with a byte that is not CP949: the list shows
  // them decoded, the file gets the device's own bytes.
  const std::string gateway = "\xB0\xF8\xC0\xAF\xB1\xE2";  // 공유기
  const std::string mask = "255.\x80.0.0";
  RunWindow([&](HeadlessWindow& w) {
    List(w, {{{"00:1A:2B:3C:4D:5E", gateway, mask, "static", "\xB0\xFC\xB8\xAE", "80"},
              "192.168.0.100"}});
    ASSERT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 2), "공유기");
    w.SendCommand(IDC_SAVE);
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(CamLst(),
            Line(kStamp + "=192.168.0.100=00:1A:2B:3C:4D:5E=" + gateway + "=" + mask + "=static"));
}

TEST_F(SaveListTest, SecondSaveAppendsAndLeavesEarlierLinesAlone) {
  RunWindow([&](HeadlessWindow& w) {
    List(w, {{FakeDevice{}, "192.168.0.20"}});
    w.SendCommand(IDC_SAVE);
    // Moving the clock one minute gives the second save's line its own stamp, so the two appended
    // lines can be told apart.
    env.clock.SetLocalTime({2011, 3, 2, 9, 6, 0});
    w.SendCommand(IDC_SAVE);
    w.Click(IDOK_EXIT);
  });
  // The fields that a default FakeDevice produces.
  const std::string fields = "=192.168.0.20=00:11:22:33:44:55=192.168.0.1=255.255.255.0=static";
  const std::string later =
      "2011\xB3\xE2_03\xBF\xF9"
      "02\xC0\xCF_09\xBD\xC3"
      "06\xBA\xD0";
  EXPECT_EQ(CamLst(), Line(kStamp + fields) + Line(later + fields));
}

// Whether cam.lst exists before an empty list is saved; name becomes the test's suffix.
struct EmptyCase {
  const char* name;
  bool file_exists;
};

class SaveEmptyList : public SaveListTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(SaveEmptyList, SaysSoAndWritesNothing) {
  const std::string before = "earlier line";
  // Content that exists beforehand lets the test check that Save leaves it untouched.
  if (GetParam().file_exists) std::ofstream("cam.lst", std::ios::binary) << before;
  RunWindow([&](HeadlessWindow& w) {
    w.SendCommand(IDC_SAVE);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{kNothingToSave});
  // A cam.lst is present afterward even when none existed before and nothing was written.
  ASSERT_TRUE(std::filesystem::is_regular_file("cam.lst"));
  EXPECT_EQ(CamLst(), GetParam().file_exists ? before : "");
}

// The name generator turns the two cases into the test names NoFile and FileThere.
INSTANTIATE_TEST_SUITE_P(Files, SaveEmptyList,
                         ::testing::Values(EmptyCase{"NoFile", false},
                                           EmptyCase{"FileThere", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A directory in the file's place makes the open fail, and the system's error text is appended to
// the message.
TEST_F(SaveListTest, DirectoryNamedCamLstIsReported) {
  std::filesystem::create_directory("cam.lst");
  RunWindow([&](HeadlessWindow& w) {
    List(w, {{FakeDevice{}, "192.168.0.20"}});
    w.SendCommand(IDC_SAVE);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"cam.lst could not be opened: Is a directory"});
}

// Writes through a link to /dev/full fail with ENOSPC, so this case checks the write failure
// separately from the open failure; systems without that device skip it.
TEST_F(SaveListTest, FullDeviceIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", "cam.lst");
  RunWindow([&](HeadlessWindow& w) {
    List(w, {{FakeDevice{}, "192.168.0.20"}});
    w.SendCommand(IDC_SAVE);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"cam.lst could not be written: No space left on device"});
}

}  // namespace
}  // namespace ardvix::testing
