/*
 * Turns the view's requests into the main window's control and timer ids, and keeps the selected
 * device's MAC, ID and password strings in step with their boxes. Small tables turn each
 * enumerator into an id by its position. The MAC and ID go through DeviceTextBox both ways, while
 * the password is plain box text. The status, log and message calls pass straight to the window's
 * OperatorOutput.
 */
#include "window/main_window_controls.h"

#include "platform/text_codec.h"
#include "protocol/command_datagram.h"

namespace ardvix::window {

namespace {

constexpr const char* kUnsendableDeviceText =
    "The MAC address or ID holds characters that cannot be sent to the device.";

// Indexed by the enumerators, in their order.
constexpr int kCommandControls[] = {IDC_IP_FIND, IDC_IP_CHANGE, IDC_VIDEO_SET, IDC_PASSWORD};
// Same order as AddressBox (address, gateway, subnet mask); ClearAddresses and EnableAddressBoxes
// walk the whole table.
constexpr int kAddressControls[] = {IDC_IP_ADDRESS, IDC_GATEWAY, IDC_SUBNET_MASK};
// Same order as MainTimer: discovery, discovery repeat, the lookup timer.
constexpr int kTimerIds[] = {TIMER_DISCOVERY, TIMER_DISCOVERY_REPEAT, TIMER_ONVIF_LOOKUP};

// Each enumerator's position is the index, so every table must list its ids in its enum's order:
// MainCommand::kVideoSet (2) gives IDC_VIDEO_SET, AddressBox::kGateway (1) gives IDC_GATEWAY.
int ControlOf(MainCommand command) { return kCommandControls[static_cast<int>(command)]; }
int ControlOf(AddressBox box) { return kAddressControls[static_cast<int>(box)]; }
int TimerOf(MainTimer timer) { return kTimerIds[static_cast<int>(timer)]; }

}  // namespace

void MainWindowControls::LoadDataExchange() {
  mac_box_.Show(window_, device_.mac);
  id_box_.Show(window_, device_.id);
  window_.SetText(IDC_PASSWORD, device_.password);
  // The password limit is kPasswordMaxBytes as Cp949Length counts it, so it is measured in that
  // code page's bytes, not in characters.
  window_.SetTextLengthLimit(IDC_PASSWORD, protocol::kPasswordMaxBytes, platform::Cp949Length);
}

void MainWindowControls::Enable(MainCommand command, bool enable) {
  window_.EnableControl(ControlOf(command), enable);
}

void MainWindowControls::EnableDeviceCommands(bool enable) {
  // IP Find and the password box are not in this set; they change only through Enable.
  for (int id : {IDC_PING, IDC_IP_CHANGE, IDC_VIDEO_SET, IDC_STATIC_IP, IDC_DYNAMIC_IP}) {
    window_.EnableControl(id, enable);
  }
}

void MainWindowControls::EnableAddressBoxes(bool enable) {
  for (int id : kAddressControls) window_.EnableControl(id, enable);
}

void MainWindowControls::ShowAddressMode(AddressMode mode) {
  window_.SetCheck(IDC_STATIC_IP, mode == AddressMode::kStatic);
  window_.SetCheck(IDC_DYNAMIC_IP, mode == AddressMode::kDynamic);
}

void MainWindowControls::ShowAddress(AddressBox box, const std::array<uint8_t, 4>& parts) {
  window_.SetIpAddress(ControlOf(box), parts[0], parts[1], parts[2], parts[3]);
}

void MainWindowControls::ClearAddresses() {
  for (int id : kAddressControls) window_.SetIpAddress(id, 0, 0, 0, 0);
}

platform::IpAddressParts MainWindowControls::ReadAddress(AddressBox box) const {
  return window_.GetIpAddress(ControlOf(box));
}

std::string MainWindowControls::PasswordText() const { return window_.GetText(IDC_PASSWORD); }

std::string MainWindowControls::StatusText() const { return window_.GetText(IDC_STATUS); }

// A box whose Read gives no value leaves its string as it was. One message covers a failure in
// either box, and the password is taken as the box's text with no check.
void MainWindowControls::SaveDataExchange() {
  const auto mac = mac_box_.Read(window_);
  const auto id = id_box_.Read(window_);
  if (mac) device_.mac = *mac;
  if (id) device_.id = *id;
  if (!mac || !id) out_.ShowMessage(kUnsendableDeviceText);
  device_.password = window_.GetText(IDC_PASSWORD);
}

// The strings come from the arguments, not from reading the boxes back.
void MainWindowControls::ShowMacAndId(const std::string& mac, const std::string& id) {
  mac_box_.Show(window_, mac);
  id_box_.Show(window_, id);
  device_.mac = mac;
  device_.id = id;
}

void MainWindowControls::StartTimer(MainTimer timer, uint32_t period_ms) {
  // The window fires the timer at this period until StopTimer kills the same id.
  window_.SetTimer(TimerOf(timer), static_cast<int>(period_ms));
}

void MainWindowControls::StopTimer(MainTimer timer) { window_.KillTimer(TimerOf(timer)); }

void MainWindowControls::ShowTextWindow(const std::string& title, const std::string& text) {
  window_.ShowTextWindow(title, text);
}

}  // namespace ardvix::window
