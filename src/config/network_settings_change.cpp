/*
 * Changes the selected device's address settings in two steps that share the main window's state.
 * StartAddressProbe pings the typed address, and the ping worker's reports set the probe flags.
 * OnProbeDone then judges those flags and sends the static or dynamic command on the change
 * channel. OnIpChangeReceive matches the device's answer against this PC's address and, on
 * success, clears the list, the boxes and the device strings, then restarts discovery.
 */
#include "config/network_settings_change.h"

#include <cstdio>

#include "nettools/arp_cache_flush.h"
#include "protocol/answer_datagram.h"
#include "protocol/failed_receive.h"
#include "ui/control_ids.h"

namespace ardvix::config {

using namespace window;  // control and timer ids, the main window's state

namespace {
constexpr const char* kSelectAddress = "IP Address를 선택해 주십시오";
constexpr const char* kIncorrectConfiguration = "Incorrect network configuration";
constexpr const char* kNoMac = "Server select Incorrect~!";
constexpr const char* kInvalidAddress = "Input Invalid address.~!";
constexpr const char* kOccupied = "Input address is occupied Please check it again. ~!";
constexpr const char* kNoOutcome = "There's something wrong in Server.~!";
constexpr const char* kNotForThisPc = "It's not a Brocasting return Socket.. ";

std::string Dotted(const platform::IpAddressParts& p) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", p.part[0], p.part[1], p.part[2], p.part[3]);
  return text;
}
}  // namespace

std::string AddressLine(const char* label, const platform::IpAddressParts& parts) {
  return std::string(label) + " " + Dotted(parts) + "\n";
}

void NetworkSettingsChange::StartAddressProbe() {
  // A second press while a probe runs ends it at once, and the outcome gathered so far is judged
  // as if the probe were done.
  if (state_.probe.running) {
    OnProbeDone();
    return;
  }
  const platform::IpAddressParts address = state_.window->GetIpAddress(IDC_IP_ADDRESS);
  // Only a box with no part filled is refused here; a partly filled address is still pinged, and
  // in static mode BuildAddressSet refuses it later.
  if (address.filled == 0) {
    state_.out->ShowMessage(kSelectAddress);
    return;
  }
  // The boxes are copied into the device strings before the probe, so OnProbeDone builds the frame
  // from what the boxes hold now.
  state_.forms->SaveDataExchange();
  StartPing(Dotted(address));
}

void NetworkSettingsChange::StartPing(const std::string& target) {
  // The device stays on its segment when its address changes: the new address is probed
  // there, out of the interface the device answered on.
  pinger_.StartJob(kProbeCount, target, self_, state_.device.interface_index);
  state_.window->SetTimer(TIMER_PING, TIMER_PING_MS);
  state_.probe.running = true;
}

bool NetworkSettingsChange::BuildAddressSet() {
  static constexpr struct {
    int control;
    const char* label;
  } kFields[] = {
      {IDC_IP_ADDRESS, "address"}, {IDC_GATEWAY, "gateway"}, {IDC_SUBNET_MASK, "netmask"}};
  std::string lines;
  for (const auto& field : kFields) {
    const platform::IpAddressParts parts = state_.window->GetIpAddress(field.control);
    if (parts.filled != 4 || parts.part[0] == 0) {
      state_.out->ShowMessage(kIncorrectConfiguration);
      return false;
    }
    lines += AddressLine(field.label, parts);
  }
  // This PC's local address goes last; OnIpChangeReceive later matches the device's answer against
  // the same text.
  protocol::BuildFrame(state_.send_buffer, protocol::kCmdAddressSet,
                       {"MAC", state_.device.mac, lines, state_.local_address.view()});
  return true;
}

void NetworkSettingsChange::BuildDynamicSet() {
  protocol::BuildFrame(state_.send_buffer, protocol::kCmdDynamicSet,
                       {"MAC", state_.device.mac, state_.local_address.view()});
}

void NetworkSettingsChange::SendCommand() {
  state_.shell->Run(nettools::kArpFlushCommand);
  state_.ip_change_socket.SendCommand(state_.send_buffer);
}

void NetworkSettingsChange::OnProbeDone() {
  state_.probe.running = false;
  state_.window->KillTimer(TIMER_PING);
  state_.send_buffer.fill(0);
  state_.ip_change_socket.OpenIfNeeded();

  // The outcome is taken now: the boxes below run nested loops.
  ProbeState& probe = state_.probe;
  const bool reply = probe.reply, timeout = probe.timeout, nohost = probe.nohost;
  probe.reply = probe.timeout = probe.nohost = false;

  // In dynamic mode the probe's outcome is not consulted: the DHCP command is sent whatever the
  // ping found.
  if (state_.address_mode == AddressMode::kDynamic) {
    BuildDynamicSet();
    SendCommand();
    return;
  }
  if (!BuildAddressSet()) return;
  const auto refuse = [&](const char* text) {
    state_.window->EnableControl(IDC_IP_CHANGE, true);
    state_.out->ShowMessage(text);
    state_.out->SetStatus(text);
  };
  // Only real answers count as replies, so one answered request means the address is in
  // use, even when the other timed out.
  if (reply) {
    // Precedence is reply, then timeout, then no host. No flag at all, for instance when a second
    // press cut the probe short before any report, ends in the last message.
    refuse(kOccupied);
  } else if (timeout) {
    // A timeout is taken as a free address; without a MAC nothing is sent, and either way the
    // password box is enabled again.
    if (state_.device.mac.empty()) {
      state_.out->ShowMessage(kNoMac);
    } else {
      SendCommand();
    }
    state_.window->EnableControl(IDC_PASSWORD, true);
  } else if (nohost) {
    refuse(kInvalidAddress);
  } else {
    refuse(kNoOutcome);
  }
}

void NetworkSettingsChange::OnIpChangeReceive() {
  state_.receive_buffer.fill(0);
  state_.send_buffer.fill(0);
  const platform::ReceiveResult r = state_.ip_change_socket.Receive(state_.receive_buffer);
  if (!r.ok()) {
    protocol::HandleFailedReceive(r, state_.receive_buffer, protocol::IpChangeReceiveMessages(),
                                  state_.ip_change_socket, *state_.out);
    return;
  }
  const auto code =
      protocol::MatchAnswer(state_.receive_buffer, state_.local_address.view(),
                            {protocol::kCodeAddressSet, protocol::kCodeDynamicOrVideoDone});
  // No match with this PC's address and one of the two codes: the button comes back, and the
  // socket is marked for re-creation, which OpenIfNeeded in OnProbeDone acts on.
  if (!code) {
    state_.window->EnableControl(IDC_IP_CHANGE, true);
    state_.ip_change_socket.MarkNeedsCreate();
    state_.out->ShowNotice(kNotForThisPc);
    return;
  }
  state_.ip_change_socket.Close();
  state_.window->EnableControl(IDC_IP_CHANGE, true);
  list_.DeleteAllRows();
  for (int id : {IDC_IP_ADDRESS, IDC_GATEWAY, IDC_SUBNET_MASK})
    state_.window->SetIpAddress(id, 0, 0, 0, 0);
  state_.device.mac.clear();
  state_.device.id.clear();
  state_.device.password.clear();
  // Stopping before starting restarts the broadcast, so the device is listed again under its new
  // settings.
  discovery_.StopBroadcast();
  discovery_.StartBroadcast();
  const bool address_set = *code == protocol::kCodeAddressSet;
  state_.out->SetStatus(address_set ? "Server changed network configuration"
                                    : "Camera changed Dynamic");
  state_.out->ShowMessage(address_set ? "Camera changed IP Address" : "Server changed Dynamic set");
}

}  // namespace ardvix::config
