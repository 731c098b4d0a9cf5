// What the main window's flows (discovery, the device selection, the network settings
// change, the video settings, the Ping command) do with the window, in the window's own
// words: none of them names a control or a timer id. MainWindowControls implements it on the
// main window's controls.
//
// Threads: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/window.h"
#include "window/operator_output.h"

namespace ardvix::window {

// What a network settings change applies: static settings ("ipaddrset") or DHCP
// ("dynamcset"). Only the radio buttons change it.
enum class AddressMode { kStatic, kDynamic };

// The commands and the box whose state follows the flows, each on its own.
enum class MainCommand { kIpFind, kIpChange, kVideoSet, kPassword };

// The form's three address boxes.
enum class AddressBox { kAddress, kGateway, kSubnetMask };

// The flows' timers on the window; each fires the flow's handler until stopped.
enum class MainTimer { kDiscovery, kDiscoveryRepeat, kOnvifLookup };

class MainWindowView : public OperatorOutput {
 public:
  virtual void Enable(MainCommand command, bool enable) = 0;
  // Ping, IP Change, Video Set and both mode buttons: what works on the selected device.
  virtual void EnableDeviceCommands(bool enable) = 0;
  virtual void EnableAddressBoxes(bool enable) = 0;
  // Checks the mode's radio button and clears the other's.
  virtual void ShowAddressMode(AddressMode mode) = 0;
  virtual void ShowAddress(AddressBox box, const std::array<uint8_t, 4>& parts) = 0;
  virtual void ClearAddresses() = 0;  // all three boxes 0.0.0.0
  virtual platform::IpAddressParts ReadAddress(AddressBox box) const = 0;
  virtual std::string PasswordText() const = 0;
  virtual std::string StatusText() const = 0;

  // The MAC, ID and password boxes -> the selected device's strings; a box whose text the
  // device's code page cannot carry keeps its string as it was, and the operator is told.
  virtual void SaveDataExchange() = 0;
  // Shows the MAC and ID bytes in their boxes and stores them as the device's strings.
  virtual void ShowMacAndId(const std::string& mac, const std::string& id) = 0;

  virtual void StartTimer(MainTimer timer, uint32_t period_ms) = 0;
  virtual void StopTimer(MainTimer timer) = 0;

  // A window of text over the main window (the Ping command's output).
  virtual void ShowTextWindow(const std::string& title, const std::string& text) = 0;
  // The window a flow's modal dialog runs over.
  virtual platform::Window& DialogParent() = 0;
};

}  // namespace ardvix::window
