// MainWindowView on the main window's controls (template 102): the one place that turns what
// the flows ask of the window into control and timer ids. The status line, the log and the
// boxes go to the window's own OperatorOutput.
//
// Threads: UI thread only.
#pragma once

#include <string>

#include "platform/window.h"
#include "window/control_ids.h"
#include "window/device_text_box.h"
#include "window/flow_state.h"
#include "window/main_window_view.h"
#include "window/operator_output.h"

namespace ardvix::window {

class MainWindowControls : public MainWindowView {
 public:
  // window: the main window; device: the selected device whose strings the form exchanges;
  // out: the status line, log and boxes. None is owned; all outlive this object.
  MainWindowControls(platform::Window& window, SelectedDevice& device, OperatorOutput& out)
      : window_(window), device_(device), out_(out) {}

  // The device's strings into the MAC, ID and password boxes; limits the password box.
  void LoadDataExchange();

  void SetStatus(const std::string& text) override { out_.SetStatus(text); }
  void AppendLine(const std::string& text) override { out_.AppendLine(text); }
  void ShowMessage(const std::string& text) override { out_.ShowMessage(text); }
  void ShowNotice(const std::string& text) override { out_.ShowNotice(text); }

  void Enable(MainCommand command, bool enable) override;
  void EnableDeviceCommands(bool enable) override;
  void EnableAddressBoxes(bool enable) override;
  void ShowAddressMode(AddressMode mode) override;
  void ShowAddress(AddressBox box, const std::array<uint8_t, 4>& parts) override;
  void ClearAddresses() override;
  platform::IpAddressParts ReadAddress(AddressBox box) const override;
  std::string PasswordText() const override;
  std::string StatusText() const override;
  void SaveDataExchange() override;
  void ShowMacAndId(const std::string& mac, const std::string& id) override;
  void StartTimer(MainTimer timer, uint32_t period_ms) override;
  void StopTimer(MainTimer timer) override;
  void ShowTextWindow(const std::string& title, const std::string& text) override;
  platform::Window& DialogParent() override { return window_; }

 private:
  platform::Window& window_;
  SelectedDevice& device_;
  OperatorOutput& out_;
  DeviceTextBox mac_box_{IDC_MAC};
  DeviceTextBox id_box_{IDC_ID};
};

}  // namespace ardvix::window
