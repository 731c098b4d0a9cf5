// A thousand simulated devices answer one "IP Find" within a few milliseconds while the main
// window sleeps through its first-announcement pause, with the socket's receive buffer held
// to the stock size of a system that allows no more. One device answers at once and starts
// the pause; the thousand answer a second later, so the burst lands inside the pause however
// slowly the first answer was handled (a sanitizer build is slow). Real sockets, headless
// window, inside a lab segment; root only.
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/command_datagram.h"
#include "window/control_ids.h"
#include "window_lab_support.h"

namespace ardvix::testing {
namespace {

using namespace window;

constexpr int kDevices = 1000;         // the delayed burst
constexpr int kListed = kDevices + 1;  // and the device that answers at once
constexpr int kBurstDelayMs = 1000;
constexpr int kBurstSpreadMs = 30;
// A stock net.core.rmem_max: what an unprivileged program gets at most.
constexpr int kStockReceiveBuffer = 212992;

// The namespace's UDP receive-buffer drops (/proc/net/snmp follows the reader's namespace):
// tells a loss in the kernel's buffer apart from one before it.
long long UdpReceiveBufferErrors() {
  std::ifstream snmp("/proc/net/snmp");
  std::string header, values;
  while (std::getline(snmp, header) && std::getline(snmp, values)) {
    if (header.rfind("Udp:", 0) != 0) continue;
    std::istringstream names(header), numbers(values);
    std::string name, number;
    while (names >> name && numbers >> number) {
      if (name == "RcvbufErrors") return std::stoll(number);
    }
  }
  return -1;
}

// What the simulator said about sending the burst: its timing and any failed send.
std::string SimulatorSendNotes(const std::filesystem::path& log) {
  std::ifstream file(log);
  std::string line, notes;
  while (std::getline(file, line)) {
    if (line.find("burst of") != std::string::npos || line.find("failed") != std::string::npos)
      notes += line + "\n";
  }
  return notes;
}

class DiscoveryBurstLabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = lab::UnavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    char path[] = "/tmp/ardvix-burst-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    devices_ = path;
    std::ofstream file(devices_);
    const auto line = [&](int third, int fourth, int index, int delay_ms) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "ip=10.77.%d.%d mac=02:CB:00:00:%02X:%02X id=admin password=1234 "
                    "gateway=10.77.0.254 mask=255.255.0.0 bootproto=static webport=80%s\n",
                    third, fourth, index >> 8, index & 0xFF,
                    delay_ms ? (" delay=" + std::to_string(delay_ms)).c_str() : "");
      file << text;
    };
    line(9, 1, 0, 0);
    for (int i = 1; i <= kDevices; ++i)
      line(10 + i / 250, 1 + i % 250, i, kBurstDelayMs + i * kBurstSpreadMs / kDevices);
    file.close();
    ASSERT_TRUE(lab_.Up("--devices " + devices_));
  }
  void TearDown() override {
    if (!devices_.empty()) std::remove(devices_.c_str());
  }
  WindowLab lab_;
  std::string devices_;
};

TEST_F(DiscoveryBurstLabTest, ThousandAnswersDuringThePauseGiveThousandRows) {
  const std::string report = lab_.RunInPc(60, [] {
    // The segment delivers the whole burst in a few milliseconds (a real wire spreads it
    // out), and parallel builds on a small test machine can keep a normal thread off the
    // CPU for that long, so the kernel drops what its buffer cannot hold before anyone could
    // read it. A real-time priority takes that out of the measurement; the thread sleeps in
    // poll and every loop is bounded, and the kernel's real-time throttling still applies.
    sched_param fifo{};
    fifo.sched_priority = 10;
    sched_setscheduler(0, SCHED_FIFO, &fifo);
    PcWindow pc(kStockReceiveBuffer);
    int rows = -1;
    long long pause_ms = -1;
    pc.Run([&](platform::headless::HeadlessWindow& w, CFinderDlg&) {
      const auto start = std::chrono::steady_clock::now();
      w.Click(IDC_IP_FIND);
      pc.LoopUntil([&] { return w.RowCount(IDC_DEVICE_LIST) >= kListed; }, 30000);
      pause_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
      // Anything late would show up now.
      pc.LoopUntil([] { return false; }, 300);
      rows = w.RowCount(IDC_DEVICE_LIST);
      w.Click(IDOK_EXIT);
    });
    return std::to_string(rows) + " " + std::to_string(pause_ms) + " " +
           std::to_string(UdpReceiveBufferErrors());
  });
  std::istringstream fields(report);
  int rows = -1;
  long long elapsed_ms = -1;
  long long buffer_drops = -1;
  fields >> rows >> elapsed_ms >> buffer_drops;
  ASSERT_TRUE(fields) << report;
  std::cout << "rows after the burst: " << rows << " of " << kListed << ", shown after "
            << elapsed_ms << " ms; receive-buffer drops in the PC namespace: " << buffer_drops
            << "\n";
  RecordProperty("rows", rows);
  EXPECT_EQ(rows, kListed) << SimulatorSendNotes(lab_.CamsimLog());
  EXPECT_GE(elapsed_ms, 5000);  // the pause really happened
}

TEST_F(DiscoveryBurstLabTest, APlainSleepWithTheSameBufferKeepsOnlyPartOfTheBurst) {
  // The comparison: the socket alone, asked for the burst and then left asleep for the
  // same 5000 ms, reads what its receive buffer held.
  const std::string report = lab_.RunInPc(60, [] {
    platform::PollReadinessWatcher watcher;
    platform::PosixUdpSocket socket(watcher, kStockReceiveBuffer);
    if (!socket.Open()) return std::string("error: open");
    socket.SetBroadcast(1);
    std::array<uint8_t, protocol::kFrameLength> frame{};
    protocol::BuildFrame(frame, protocol::kCmdDiscover, {"LI=10.77.0.1\n"});
    socket.SendTo(frame, protocol::kBroadcastAddress, protocol::DEVICE_PORT);
    std::this_thread::sleep_for(std::chrono::milliseconds(5000 + kBurstDelayMs));
    int kept = 0;
    std::array<uint8_t, protocol::kFrameLength> buffer{};
    while (kept < 10 * kDevices && socket.Receive(buffer).ok()) ++kept;
    return std::to_string(kept);
  });
  std::istringstream fields(report);
  int kept = -1;
  fields >> kept;
  ASSERT_TRUE(fields) << report;
  std::cout << "a plain sleep kept " << kept << " of " << kListed << " answers\n";
  RecordProperty("kept_by_plain_sleep", kept);
  // Shows that the buffer limit is in force, so the test above proves something.
  EXPECT_LT(kept, kListed);
}

}  // namespace
}  // namespace ardvix::testing
