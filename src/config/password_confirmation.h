// "IP Change": the device confirms the operator's password ("pwconfirm", answered "OK" or
// "NO" on the credential channel) before the network settings change starts. A device in
// its initial-settings state ("one") in static mode skips the confirmation. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/network_settings_change.h"
#include "discovery/device_list.h"
#include "protocol/command_datagram.h"
#include "ui/main_window_state.h"

namespace ardvix::config {

// The 60-byte request: "pwconfirm", "MAC", the MAC text, then "<id>=<password>=", all as
// the device's bytes. nullopt when they do not fit: a cut request would carry a password
// the device can only refuse.
std::optional<std::array<uint8_t, protocol::kPwconfirmFrameLength>> BuildPasswordConfirm(
    const std::string& mac, const std::string& id, const std::string& password);

class PasswordConfirmation {
 public:
  // Works on the main window's state and its device list; change runs the address probe.
  // Owns none of them.
  PasswordConfirmation(window::MainWindowState& state, discovery::DeviceList& list,
                       NetworkSettingsChange& change)
      : state_(state), list_(list), change_(change) {}

  void OnIpChange();
  void OnAuthOk();
  void OnAuthFail();
  void OnAuthError();

 private:
  // A request is outstanding: the credential channel is open for its answer.
  bool awaiting() const { return !state_.auth_socket.needs_create(); }

  window::MainWindowState& state_;
  discovery::DeviceList& list_;
  NetworkSettingsChange& change_;
};

}  // namespace ardvix::config
