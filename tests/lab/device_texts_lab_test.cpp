// A simulated camera whose login ID is Korean in CP949, with the main window on the headless
// backend and real sockets (window_lab_support.h): the password is confirmed, the address
// change goes through, the saved list holds the device's bytes, and the simulator's traffic
// log shows the original ID bytes in the request. Root only.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "nettools/ping_listener.h"
#include "window/control_ids.h"
#include "window_lab_support.h"

namespace ardvix::testing {
namespace {

using namespace window;

constexpr char kKoreanMac[] = "00:1A:2B:3C:4D:20";
const std::string kKoreanId = "\xB0\xFC\xB8\xAE\xC0\xDA";  // 관리자
constexpr char kOddMac[] = "00:1A:2B:3C:4D:21";
const std::string kOddGateway = "\xB0\xF8\xC0\xAF\xB1\xE2";  // 공유기, not an address

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DeviceTextsLabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = lab::UnavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    char pattern[] = "/tmp/ardvix-texts-lab-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // camsim takes \xHH escapes for the device's bytes.
    std::ofstream(dir_ / "devices.txt")
        << "ip=10.77.1.20 mac=" << kKoreanMac
        << " id=\\xB0\\xFC\\xB8\\xAE\\xC0\\xDA password=1234 gateway=10.77.0.254"
           " mask=255.255.0.0 bootproto=static webport=80\n"
        << "ip=10.77.1.21 mac=" << kOddMac
        << " id=admin password=1234 gateway=\\xB0\\xF8\\xC0\\xAF\\xB1\\xE2 mask=255.255.0.0"
           " bootproto=static webport=80\n";
    ASSERT_TRUE(lab_.Up("--devices " + (dir_ / "devices.txt").string()));
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The camsim log's "rx" lines for one command word, as their hex fields.
  std::vector<std::string> RequestsHex(const std::string& command) const {
    std::vector<std::string> found;
    std::istringstream log(ReadFile(lab_.CamsimLog()));
    for (std::string line; std::getline(log, line);) {
      if (line.find(" rx ") == std::string::npos) continue;
      if (line.find(" cmd=" + command + " ") == std::string::npos) continue;
      const size_t hex = line.find(" hex=");
      if (hex != std::string::npos) found.push_back(line.substr(hex + 5));
    }
    return found;
  }

  WindowLab lab_;
  std::filesystem::path dir_;
};

TEST_F(DeviceTextsLabTest, KoreanIdIsConfirmedTheAddressChangesAndTheBytesStayTheDevices) {
  const std::string report = lab_.RunInPc(60, [&] {
    std::filesystem::current_path(dir_);  // cam.lst goes here
    PcWindow pc(platform::PosixUdpSocket::kReceiveBufferBytes);
    std::string out;
    pc.Run([&](platform::headless::HeadlessWindow& w, InspectedFinderDlg& dlg) {
      const auto boxes = [&] { return pc.backend.message_boxes().size(); };
      w.Click(IDC_IP_FIND);
      pc.LoopUntil([&] { return w.RowCount(IDC_DEVICE_LIST) >= 2; }, 15000);
      const int row = dlg.device_list().FindRowByText(5, kKoreanId);
      out += "shown id: " + w.CellText(IDC_DEVICE_LIST, row, 5) + "\n";
      w.DoubleClickList(IDC_DEVICE_LIST, row);
      out += "id box: " + w.GetText(IDC_ID) + "\n";
      w.TypeText(IDC_PASSWORD, "1234");
      w.TypeIpAddress(IDC_IP_ADDRESS, "10.77.1.77");
      w.Click(IDC_IP_CHANGE);
      pc.LoopUntil([&] { return !pc.pinger->jobs.empty() || boxes() > 0; }, 5000);
      if (!pc.pinger->jobs.empty()) {
        out += "probe: " + pc.pinger->jobs.back().target + "\n";
        pc.pinger->Finish({nettools::PingOutcome::kTimeout, nettools::PingOutcome::kTimeout});
        pc.backend.Pump();
        pc.LoopUntil([&] { return boxes() > 0; }, 5000);
      }
      // The change runs discovery again: save the list it gives.
      pc.LoopUntil([&] { return w.RowCount(IDC_DEVICE_LIST) >= 2; }, 15000);
      w.SendCommand(IDC_SAVE);
      for (const auto& box : pc.backend.message_boxes()) out += "box: " + box + "\n";
      w.Click(IDOK_EXIT);
    });
    return out;
  });
  EXPECT_EQ(report,
            "shown id: 관리자\n"
            "id box: 관리자\n"
            "probe: 10.77.1.77\n"
            "box: Camera changed IP Address\n");

  // On the wire: the ID exactly as the device announced it.
  const auto confirm = RequestsHex("pwconfirm");
  ASSERT_EQ(confirm.size(), 1u) << "the simulator's log:\n" << ReadFile(lab_.CamsimLog());
  std::string frame = "pwconfirmMAC" + std::string(kKoreanMac) + kKoreanId + "=1234=";
  frame.resize(60, '\0');
  EXPECT_EQ(confirm[0], Hex(frame));
  const auto set = RequestsHex("ipaddrset");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].substr(0, Hex("ipaddrsetMAC" + std::string(kKoreanMac)).size()),
            Hex("ipaddrsetMAC" + std::string(kKoreanMac)));

  // The saved list: the gateway text of the other camera as its bytes.
  const std::string saved = ReadFile(dir_ / "cam.lst");
  EXPECT_EQ(saved.size(), 2u * 98);
  EXPECT_NE(saved.find("=" + std::string(kOddMac) + "=" + kOddGateway + "=255.255.0.0=static"),
            std::string::npos)
      << saved;
}

}  // namespace
}  // namespace ardvix::testing
