// "IP Change": the selected device's new network settings, captured from the form when the
// operator presses the button, handed to the exchange engine as one operation (password
// confirmation, probe of the new address, "ipaddrset" or "dynamcset" and its answer), and
// its result shown. The form is not read again: what was probed is what is sent. UI thread
// only.
//
// Refused before anything is sent: static settings that break the address rule (the box
// "Incorrect network configuration", the reason in the log), and a MAC that more than one
// device answers with (every one of them would take the change). A change that keeps the
// device's own address does not probe it: the device itself would answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "discovery/device_list.h"
#include "exchange/exchange_engine.h"
#include "exchange/operation.h"
#include "platform/window.h"
#include "window/discovery_flow.h"
#include "window/flow_state.h"
#include "window/main_window_view.h"
#include "window/settings_check.h"

namespace ardvix::window {

class NetworkSettingsChange : private exchange::ExchangeListener {
 public:
  // Works on the flows' state, the main window, its device list and discovery flow; engine
  // runs the operation. Owns none of them. settings_check: the address rule static settings
  // must pass.
  NetworkSettingsChange(FlowState& state, MainWindowView& view, discovery::DeviceList& list,
                        DiscoveryFlow& discovery, exchange::ExchangeEngine& engine,
                        StaticSettingsCheck settings_check)
      : state_(state),
        view_(view),
        list_(list),
        discovery_(discovery),
        engine_(engine),
        settings_check_(std::move(settings_check)) {}

  // The IP Change button.
  void OnIpChange();

 private:
  // The operation the form asks for; nullopt (after the message) when it cannot be sent.
  std::optional<exchange::Operation> CaptureOperation(const std::string& typed_password);
  void Refuse(const std::string& text, bool with_status);
  // Every address the MAC about to be sent answered from: more than one is a refusal.
  std::vector<std::string> AddressesOfMac() const;
  void ListAgain();

  // exchange::ExchangeListener
  void OnNote(size_t operation, const std::string& line) override;
  void OnForeignAnswer(size_t operation) override;
  void OnResult(size_t operation, const exchange::Outcome& outcome) override;

  FlowState& state_;
  MainWindowView& view_;
  discovery::DeviceList& list_;
  DiscoveryFlow& discovery_;
  exchange::ExchangeEngine& engine_;
  StaticSettingsCheck settings_check_;
};

}  // namespace ardvix::window
