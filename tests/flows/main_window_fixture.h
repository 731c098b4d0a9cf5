// Runs the main window on the headless backend: the test body runs inside the window's
// modal run, as the operator would act while the window is open.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_environment.h"
#include "support/announcement.h"
#include "support/fake_ping_runner.h"
#include "support/inspected_finder_dlg.h"
#include "window/control_ids.h"

namespace ardvix::testing {

inline constexpr uint32_t Ip(int a, int b, int c, int d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    platform::InterfaceInfo eth;
    eth.name = "eth0";
    eth.address = Ip(192, 168, 0, 10);
    eth.netmask = Ip(255, 255, 255, 0);
    eth.up = eth.broadcast = true;
    env.host.SetInterfaces({eth});
    env.host.SetHostName("fieldlaptop");
    env.host.SetResolution("fieldlaptop", {Ip(192, 168, 0, 10)});
    // The window writes and reads its interface report in the current directory: tests that
    // run at the same time must not share it.
    char pattern[] = "/tmp/ardvix-flow-XXXXXX";
    if (mkdtemp(pattern) != nullptr) {
      work_dir_ = pattern;
      start_dir_ = std::filesystem::current_path();
      std::filesystem::current_path(work_dir_);
    }
  }
  ~MainWindowTest() override {
    if (work_dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path(start_dir_, ignored);
    std::filesystem::remove_all(work_dir_, ignored);
  }

  // Opens the main window, runs body while it is open, and returns when it has been
  // destroyed. body must close the window (Exit, Escape, ...) or it ends with Cancel.
  void RunWindow(const std::function<void(platform::headless::HeadlessWindow&)>& body) {
    auto runner = std::make_unique<FakePingRunner>();
    pinger_ = runner.get();
    InspectedFinderDlg dlg(env.services, std::move(runner));
    dlg_ = &dlg;
    env.backend.SetModalScript(window::IDD_FINDER_DIALOG, body);
    dlg.DoModal();
    dlg_ = nullptr;
    pinger_ = nullptr;
  }

  // A device on the segment: its announcement and the address it answers from.
  struct ListedDevice {
    FakeDevice device;
    std::string address;
    int interface_index = 2;  // the PC's interface the announcement arrives on
  };

  // Presses "IP Find" and lets every device answer for this PC; the rows are listed.
  void FindDevices(platform::headless::HeadlessWindow& w,
                   const std::vector<ListedDevice>& devices) {
    w.Click(window::IDC_IP_FIND);
    const uint16_t port = DiscoveryPort();
    ASSERT_NE(port, 0) << "IP Find sent no announcement request";
    for (const auto& d : devices) {
      env.network.Deliver(port, Announcement(d.device, "LI=192.168.0.10\n"), d.address, 7005,
                          d.interface_index);
    }
    env.backend.Pump();
    ASSERT_EQ(w.RowCount(window::IDC_DEVICE_LIST), static_cast<int>(devices.size()));
  }

  // The local port of the last announcement request (to port 7005); 0 when none was sent.
  uint16_t DiscoveryPort() const {
    const auto sent = env.network.sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->port == 7005) return it->local_port;
    }
    return 0;
  }
  // The datagrams sent to one destination port, in order.
  std::vector<platform::headless::SentDatagram> SentTo(uint16_t port) const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& d : env.network.sent()) {
      if (d.port == port) out.push_back(d);
    }
    return out;
  }

  // Double-clicks a row, then forgets what was sent and run so far.
  void SelectRow(platform::headless::HeadlessWindow& w, int row) {
    w.DoubleClickList(window::IDC_DEVICE_LIST, row);
    env.network.ClearSent();
    env.shell.ClearCommands();
  }

  InspectedFinderDlg& dlg() { return *dlg_; }
  FakePingRunner& pinger() { return *pinger_; }
  std::vector<std::string> Boxes() const { return env.backend.message_boxes(); }

  platform::headless::HeadlessEnvironment env;

 private:
  InspectedFinderDlg* dlg_ = nullptr;
  FakePingRunner* pinger_ = nullptr;
  std::filesystem::path work_dir_, start_dir_;
};

}  // namespace ardvix::testing
