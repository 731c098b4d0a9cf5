// Discovery broadcasting: "IP Find" broadcasts "cryptomac" with the local address text and
// every announcement meant for this PC becomes one row of the device list. A 10 s timer
// ends a broadcast that nothing answered. Runs on the UI thread.
#pragma once

#include <cstdint>

#include "discovery/device_list.h"
#include "ui/main_window_state.h"

namespace ardvix::discovery {

inline constexpr uint32_t kFirstAnnouncementPauseMs = 5000;

class DiscoveryFlow {
 public:
  // Works on the main window's state and its device list; owns neither.
  DiscoveryFlow(window::MainWindowState& state, DeviceList& list) : state_(state), list_(list) {}

  void StartBroadcast();
  void StopBroadcast();
  void OnDiscoveryTimer();
  void OnBroadcastReceive();

 private:
  window::MainWindowState& state_;
  DeviceList& list_;
};

}  // namespace ardvix::discovery
