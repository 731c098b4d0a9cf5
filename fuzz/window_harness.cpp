/*
 * Drives the main dialog on the headless backend so that one fuzz input reaches one channel's
 * receive handlers. Run opens the dialog modally. Its modal script either walks the window to the
 * channel with Prepare or opens the find dialog. Deliver then splits the input with ReadRecords
 * into failures, readiness reports and datagrams. Require aborts on any broken expectation, and
 * after the dialog closes Run checks the box count and the loop bound.
 */
#include "window_harness.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_environment.h"
#include "support/announcement.h"
#include "support/fake_ping_runner.h"
#include "window/control_ids.h"
#include "window/find_ip_template.h"
#include "window/finder_dlg.h"

namespace ardvix::fuzz {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;
using window::IDC_FIND_SEND;

constexpr const char* kLocal = "LI=192.168.0.10\n";
constexpr const char* kDeviceAddress = "10.1.1.21";
constexpr size_t kMaxRecords = 256;

// Aborts with the message on stderr, so a broken expectation ends the run as a finding.
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "window harness: %s\n", what);
  std::abort();
}

// Packs the octets most significant first: Ip(192, 168, 0, 10) is 0xC0A8000A.
constexpr uint32_t Ip(int a, int b, int c, int d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

struct Record {
  uint8_t tag = 0;
  uint16_t length = 0;
  std::span<const uint8_t> bytes;
};

// At most kMaxRecords records. A tag with fewer than two bytes after it gets length 0 and ends the
// input. Example: 05 04 02 AA BB CC gives tag 5 with length 0x0402 % 1024 = 2 and bytes AA BB,
// then tag CC with length 0.
std::vector<Record> ReadRecords(std::span<const uint8_t> data) {
  std::vector<Record> records;
  size_t at = 0;
  while (at < data.size() && records.size() < kMaxRecords) {
    Record r;
    r.tag = data[at++];
    if (at + 2 <= data.size()) {
      r.length = static_cast<uint16_t>(((data[at] << 8) | data[at + 1]) % 1024);
      at += 2;
    } else {
      at = data.size();
    }
    const size_t take = std::min<size_t>(r.length, data.size() - at);
    r.bytes = data.subspan(at, take);
    at += take;
    records.push_back(r);
  }
  return records;
}

class Harness {
 public:
  Harness() {
    platform::InterfaceInfo eth;
    eth.name = "eth0";
    eth.address = Ip(192, 168, 0, 10);
    eth.netmask = Ip(255, 255, 255, 0);
    eth.up = eth.broadcast = true;
    env_.host.SetInterfaces({eth});
    env_.host.SetHostName("fieldlaptop");
    env_.host.SetResolution("fieldlaptop", {Ip(192, 168, 0, 10)});
    env_.backend.set_boxes_run_loop(true);
  }

  void Run(Channel channel, std::span<const uint8_t> data) {
    auto runner = std::make_unique<testing::FakePingRunner>();
    // The dialog owns the runner; this pointer stays valid only while dlg lives in this call.
    pinger_ = runner.get();
    window::CFinderDlg dlg(env_.services, std::move(runner));
    env_.backend.SetModalScript(IDD_FINDER_DIALOG, [&](HeadlessWindow& w) {
      // The find dialog's script must be installed before IDC_FIND_CAM opens it; the data goes to
      // the port of its newest "ipadrfind" request.
      if (channel == Channel::kFindByMac) {
        env_.backend.SetModalScript(IDD_FINDIP_DIALOG, [&](HeadlessWindow& find) {
          Require(find.Click(IDC_FIND_SEND), "Send refused");
          Deliver(LastPort("ipadrfind"), data);
          Require(find.PressEscape(), "the find dialog takes no input");
        });
        w.SendCommand(IDC_FIND_CAM);
      } else {
        Deliver(Prepare(w, channel), data);
      }
      Require(w.Click(IDOK_EXIT), "the main window takes no input");
    });
    dlg.DoModal();
    Require(env_.backend.max_open_boxes() <= 1, "a box opened inside another");
    Require(!env_.backend.pump_limit_hit(), "the event loop stopped on its bound");
  }

 private:
  // Searches sent datagrams newest first, so a resent request yields the port now in use.
  uint16_t LastPort(const std::string& word) const {
    const auto sent = env_.network.sent();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (std::string(it->bytes.begin(), it->bytes.begin() + 9) == word) return it->local_port;
    }
    Require(false, "the request was not sent");
    return 0;
  }

  // Brings the channel to where it waits for answers; returns its port.
  uint16_t Prepare(HeadlessWindow& w, Channel channel) {
    Require(w.Click(IDC_IP_FIND), "IP Find refused");
    const uint16_t discovery = LastPort("cryptomac");
    if (channel == Channel::kDiscovery) return discovery;

    testing::FakeDevice device;
    device.mac = "00:11:22:33:44:01";
    device.gateway = "10.1.1.254";
    device.mask = "255.255.0.0";
    // On the PC's interface 2: requests carrying the password leave only where the device
    // answered.
    env_.network.Deliver(discovery, testing::Announcement(device, kLocal), kDeviceAddress, 7005, 2);
    // The pump lets the announcement be handled, so the device is row 0 of the list.
    env_.backend.Pump();
    Require(w.DoubleClickList(IDC_DEVICE_LIST, 0), "the device was not listed");
    Require(w.TypeText(IDC_PASSWORD, "secret"), "password refused");

    if (channel == Channel::kVideoSet) {
      env_.backend.SetModalScript(IDD_VIDEOSET_DIALOG,
                                  [](HeadlessWindow& d) { d.Click(platform::kIdOk); });
      w.SendCommand(IDC_VIDEO_SET);
      return LastPort("videosetc");
    }
    // A new address: the device's own is not probed.
    Require(w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50"), "the new address refused");
    Require(w.Click(IDC_IP_CHANGE), "IP Change refused");
    const uint16_t credential = LastPort("pwconfirm");
    if (channel == Channel::kCredential) return credential;

    // The "OK" passes the credential step. The change then runs the fake probe, which is given two
    // timeouts before the "ipaddrset" request's port is taken.
    env_.network.Deliver(credential, {'O', 'K'}, kDeviceAddress, 7005);
    env_.backend.Pump();
    Require(pinger_->jobs.size() == 1, "the probe did not start");
    pinger_->Finish({nettools::PingOutcome::kTimeout, nettools::PingOutcome::kTimeout});
    env_.backend.Pump();
    return LastPort("ipaddrset");
  }

  void Deliver(uint16_t port, std::span<const uint8_t> data) {
    int other_host = 0;
    for (const Record& r : ReadRecords(data)) {
      if (r.tag & 0x08) env_.backend.Pump();
      const int kind = r.tag & 0x07;
      if (kind == 0) {
        env_.network.DeliverError(port, platform::ReceiveError::kOther, r.length);
      } else if (kind == 1) {
        env_.network.SignalReadable(port);
      } else {
        const std::string from =
            kind >= 4 ? kDeviceAddress : "10.1.2." + std::to_string(++other_host % 250 + 1);
        env_.network.Deliver(port, {r.bytes.begin(), r.bytes.end()}, from, 7005);
      }
    }
    // Handles whatever records are still queued before the window is closed.
    env_.backend.Pump();
  }

  platform::headless::HeadlessEnvironment env_;
  testing::FakePingRunner* pinger_ = nullptr;
};

}  // namespace

void RunChannel(Channel channel, std::span<const uint8_t> data) { Harness().Run(channel, data); }

}  // namespace ardvix::fuzz
