// Changing the selected device's network settings: probe the new address with two echo
// requests, then broadcast "ipaddrset" (static) or "dynamcset" (DHCP) and handle the
// device's answer by clearing the forms and running discovery again. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "discovery/device_list.h"
#include "discovery/discovery_flow.h"
#include "nettools/ping_worker.h"
#include "platform/window.h"
#include "ui/main_window_state.h"

namespace ardvix::config {

inline constexpr uint32_t kProbeCount = 2;

// The address, gateway and netmask lines of "ipaddrset": "<label> a.b.c.d\n".
std::string AddressLine(const char* label, const platform::IpAddressParts& parts);

class NetworkSettingsChange {
 public:
  // Works on the main window's state, its device list and discovery flow; the ping worker
  // runs the probes and reports to the main window. Owns none of them.
  NetworkSettingsChange(window::MainWindowState& state, discovery::DeviceList& list,
                        discovery::DiscoveryFlow& discovery, nettools::PingJobRunner& pinger)
      : state_(state),
        list_(list),
        discovery_(discovery),
        pinger_(pinger),
        self_(state.window->notification_target()) {}

  void StartAddressProbe();
  // Outcome notifications of the ping worker.
  void OnPingReply() { state_.probe.reply = true; }
  void OnPingTimeout() { state_.probe.timeout = true; }
  void OnPingNoHost() { state_.probe.nohost = true; }
  // WM_PING_DONE: the probe is over; judge it and send the command.
  void OnProbeDone();
  // WM_IPCHANGE_RECEIVE: the device's answer.
  void OnIpChangeReceive();

 private:
  void StartPing(const std::string& target);
  // Builds the static command in the frame buffer; false (after the message) when a field
  // is incomplete or starts with 0.
  bool BuildAddressSet();
  void BuildDynamicSet();
  void SendCommand();

  window::MainWindowState& state_;
  discovery::DeviceList& list_;
  discovery::DiscoveryFlow& discovery_;
  nettools::PingJobRunner& pinger_;
  std::shared_ptr<platform::NotificationTarget> self_;  // where the ping worker reports
};

}  // namespace ardvix::config
