// The main window on the headless backend with the real Linux sockets, run inside the PC
// namespace of a lab segment (lab_segment.h, scripts/lab.sh) with simulated devices. Every
// datagram stays inside the namespaces the segment creates; the segment is taken down by the
// destructor.
//
//   WindowLab lab;
//   if (!lab.Up("--devices '' --generate 1000")) ...
//   const std::string report = lab.RunInPc(20, [] { PcWindow pc(...); ...; return text; });
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "lab_segment.h"

#include "platform/headless/fake_command_interpreter.h"
#include "platform/headless/fake_host_info.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/virtual_clock.h"
#include "platform/posix/poll_readiness_watcher.h"
#include "platform/posix/posix_udp_socket.h"
#include "platform/services.h"
#include "support/fake_ping_runner.h"
#include "support/inspected_finder_dlg.h"

namespace ardvix::testing {

inline constexpr uint32_t kLabPcAddress = (10u << 24) | (77u << 16) | 1u;  // 10.77.0.1
inline constexpr uint32_t kLabPcMask = 0xFFFF0000u;

// What the child in the PC namespace builds: the headless window side, the real sockets
// and the poll loop, a fixed local address (10.77.0.1) and a fake ping worker.
struct PcWindow {
  explicit PcWindow(int receive_buffer_bytes) : udp(watcher, receive_buffer_bytes) {
    platform::InterfaceInfo eth;
    eth.name = "eth0";
    eth.address = kLabPcAddress;
    eth.netmask = kLabPcMask;
    eth.up = eth.broadcast = true;
    host.SetInterfaces({eth});
    host.SetHostName("labpc");
    host.SetResolution("labpc", {kLabPcAddress});
  }

  // Runs the main window; body runs while it is open and must close it.
  void Run(
      const std::function<void(platform::headless::HeadlessWindow&, InspectedFinderDlg&)>& body) {
    auto runner = std::make_unique<FakePingRunner>();
    pinger = runner.get();
    InspectedFinderDlg dlg(services, std::move(runner));
    backend.SetModalScript(window::IDD_FINDER_DIALOG,
                           [&](platform::headless::HeadlessWindow& w) { body(w, dlg); });
    dlg.DoModal();
    pinger = nullptr;
  }

  // Runs the poll loop until done() holds, or for at most max_ms of real time.
  void LoopUntil(const std::function<bool()>& done, int max_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
      if (watcher.RunOnce(100) < 0) break;
      backend.Pump();  // posted notifications, if any
    }
  }

  platform::headless::VirtualClock clock;  // window timers only: they fire when a test advances it
  platform::headless::HeadlessBackend backend{clock};
  platform::PollReadinessWatcher watcher;
  platform::PosixUdpSocketFactory udp;
  platform::headless::FakeCommandInterpreter shell;
  platform::headless::FakeHostInfo host;
  platform::Services services{&backend, &udp, &clock, &shell, &host};
  FakePingRunner* pinger = nullptr;  // the window's address probes, while Run runs
};

// The segment for these tests: camsim stops by itself after 300 s whatever happens.
class WindowLab : public lab::LabSegment {
 public:
  WindowLab() : LabSegment("wl", LAB_SCRIPT, CAMSIM_PATH) {}
  bool Up(const std::string& options) { return LabSegment::Up("--max-seconds 300 " + options); }
};

}  // namespace ardvix::testing
