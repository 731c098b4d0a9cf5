#include "window/network_settings_change.h"

#include <algorithm>

#include "discovery/heard_addresses.h"
#include "exchange/change_operation.h"
#include "platform/arp_cache_flush.h"
#include "platform/host_info.h"
#include "site/readdress_plan.h"
#include "window/control_ids.h"
#include "window/device_password.h"

namespace ardvix::window {

namespace {
constexpr const char* kChanging = "IP Address Changing.....";
constexpr const char* kChangeFail = "IP Address Change Fail";
constexpr const char* kInputPassword = "Input Password ~!";
constexpr const char* kTooLong = "The ID and password are too long for the device's request.";
constexpr const char* kSelectAddress = "IP Address를 선택해 주십시오";
constexpr const char* kIncorrectConfiguration = "Incorrect network configuration";
constexpr const char* kNoMac = "Server select Incorrect~!";
constexpr const char* kWrongPassword = "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!";
constexpr const char* kServerProblem = "Server에 이상이 있습니다. 확인 하십시요~!";
constexpr const char* kInvalidAddress = "Input Invalid address.~!";
constexpr const char* kOccupied = "Input address is occupied Please check it again. ~!";
constexpr const char* kNoOutcome = "There's something wrong in Server.~!";
constexpr const char* kNotForThisPc = "It's not a Brocasting return Socket.. ";
constexpr const char* kNoConfirmAnswer =
    "The camera did not answer the password check. Nothing was changed.";
constexpr const char* kNotSent = "The change could not be sent to the camera. Nothing was changed.";
constexpr const char* kDeviceError =
    "The camera answered the change with an error. Its settings were not changed.";
constexpr const char* kUnconfirmed =
    "The camera did not confirm the change: it may or may not have taken the new settings. "
    "The list is filled again to show where it answers now.";
constexpr const char* kUnconfirmedStatus = "IP Address Change not confirmed";
constexpr const char* kInterfaceUnknown =
    "The PC's network link to the camera is not known, so nothing was sent. Press IP Find and "
    "choose the camera again.";

}  // namespace

void NetworkSettingsChange::Refuse(const std::string& text, bool with_status) {
  state_.window->EnableControl(IDC_IP_CHANGE, true);
  state_.out->ShowMessage(text);
  if (with_status) state_.out->SetStatus(text);
}

std::vector<std::string> NetworkSettingsChange::AddressesOfMac() const {
  const SelectedDevice& device = state_.device;
  std::vector<std::string> heard = list_.AddressesOf(device.mac);
  // What the list knew when the row was loaded counts too: "List Clear" or a new discovery
  // may have emptied the list since.
  if (discovery::MacKey(device.row.macAddress) == discovery::MacKey(device.mac)) {
    for (const std::string& address : device.heard_at) {
      if (std::find(heard.begin(), heard.end(), address) == heard.end()) heard.push_back(address);
    }
  }
  return heard;
}

void NetworkSettingsChange::OnIpChange() {
  state_.shell->Run(platform::kArpFlushCommand);
  state_.out->SetStatus(kChanging);
  const std::string typed_password = state_.window->GetText(IDC_PASSWORD);
  // An operation still under way is given up: its sockets go, and with them any late
  // answer to it.
  engine_.Abandon();

  const bool initial_state = state_.device.row.IsInitialState();
  if (typed_password.empty() && !initial_state) {
    state_.out->ShowMessage(kInputPassword);
    state_.out->SetStatus(kChangeFail);
    return;
  }
  auto operation = CaptureOperation(typed_password);
  if (!operation) {
    state_.out->SetStatus(kChangeFail);
    return;
  }
  if (!operation->confirm_password) list_.DeleteAllRows();
  state_.window->EnableControl(IDC_IP_CHANGE, false);
  std::vector<exchange::Operation> run;
  run.push_back(std::move(*operation));
  engine_.Run(std::move(run), *this);
}

std::optional<exchange::Operation> NetworkSettingsChange::CaptureOperation(
    const std::string& typed_password) {
  platform::Window& w = *state_.window;
  state_.forms->SaveDataExchange();
  const SelectedDevice& device = state_.device;
  if (const auto heard = AddressesOfMac(); heard.size() > 1) {
    state_.out->ShowMessage(discovery::CloneRefusal(heard));
    return std::nullopt;
  }

  const platform::IpAddressParts address = w.GetIpAddress(IDC_IP_ADDRESS);
  if (address.filled == 0) {
    state_.out->ShowMessage(kSelectAddress);
    return std::nullopt;
  }
  exchange::Operation operation;
  operation.device = {device.mac, device.id, device.row.ipAddress, device.interface_index};
  operation.local_text = std::string(state_.local_address.view());
  operation.probe_target = platform::DottedQuad(address.value());

  if (state_.address_mode == AddressMode::kStatic) {
    exchange::StaticSettings settings;
    uint32_t* const fields[] = {&settings.address, &settings.gateway, &settings.mask};
    const int controls[] = {IDC_IP_ADDRESS, IDC_GATEWAY, IDC_SUBNET_MASK};
    for (int i = 0; i < 3; ++i) {
      const auto value = site::CompleteAddress(w.GetIpAddress(controls[i]));
      if (!value) {
        state_.out->ShowMessage(kIncorrectConfiguration);
        return std::nullopt;
      }
      *fields[i] = *value;
    }
    if (const auto refusal = settings_check_(settings.address, settings.mask, settings.gateway)) {
      state_.out->AppendLine("Not sent: " + *refusal + ".");
      state_.out->ShowMessage(kIncorrectConfiguration);
      return std::nullopt;
    }
    if (device.mac.empty()) {
      state_.out->ShowMessage(kNoMac);
      return std::nullopt;
    }
    operation.request = settings;
    // A device of static settings answers on its own address: a change of only its mask or
    // gateway is not probed. A DHCP device's address is its lease, which a static change
    // would make its own: that is probed, and the device answering refuses it.
    if (device.row.AnnouncesStatic() &&
        platform::ParseDottedQuad(device.row.ipAddress) == settings.address)
      operation.probe_target.clear();
  } else {
    operation.request = exchange::DhcpSettings{};
  }

  operation.confirm_password =
      exchange::ConfirmsPasswordFirst(device.row.IsInitialState(), operation.request);
  if (operation.confirm_password) {
    const auto password = DevicePassword(typed_password, *state_.out);
    if (!password) return std::nullopt;
    if (!exchange::BuildPasswordConfirm(device.mac, device.id, *password)) {
      state_.out->ShowMessage(kTooLong);
      return std::nullopt;
    }
    operation.password = *password;
  }
  return operation;
}

void NetworkSettingsChange::ListAgain() {
  list_.DeleteAllRows();
  discovery_.StopBroadcast();
  discovery_.StartBroadcast();
}

void NetworkSettingsChange::OnNote(size_t, const std::string& line) {
  state_.out->AppendLine(line);
}

void NetworkSettingsChange::OnForeignAnswer(size_t) { state_.out->ShowNotice(kNotForThisPc); }

void NetworkSettingsChange::OnResult(size_t, const exchange::Outcome& outcome) {
  using exchange::Result;
  platform::Window& w = *state_.window;
  switch (outcome.result) {
    case Result::kChanged: {
      w.EnableControl(IDC_IP_CHANGE, true);
      w.EnableControl(IDC_PASSWORD, true);
      list_.DeleteAllRows();
      for (int id : {IDC_IP_ADDRESS, IDC_GATEWAY, IDC_SUBNET_MASK}) w.SetIpAddress(id, 0, 0, 0, 0);
      state_.device.mac.clear();
      state_.device.id.clear();
      state_.device.password.clear();
      discovery_.StopBroadcast();
      discovery_.StartBroadcast();
      const bool address_set = outcome.meaning == exchange::AnswerMeaning::kAddressSet;
      state_.out->SetStatus(address_set ? "Server changed network configuration"
                                        : "Camera changed Dynamic");
      state_.out->ShowMessage(address_set ? "Camera changed IP Address"
                                          : "Server changed Dynamic set");
      return;
    }
    case Result::kPasswordRefused:
      Refuse(kWrongPassword, false);
      state_.out->SetStatus("Password Incorrect~!");
      return;
    case Result::kPasswordCheckFailed:
      Refuse(kServerProblem, false);
      return;
    case Result::kAddressInUse:
      Refuse(kOccupied, true);
      return;
    case Result::kAddressInvalid:
      Refuse(kInvalidAddress, true);
      return;
    case Result::kProbeFailed:
      Refuse(kNoOutcome, true);
      return;
    case Result::kNoAnswer:
      Refuse(outcome.stage == exchange::Stage::kConfirming ? kNoConfirmAnswer : kNotSent, false);
      state_.out->SetStatus(kChangeFail);
      return;
    case Result::kDeviceError:
      Refuse(kDeviceError, false);
      state_.out->SetStatus(kChangeFail);
      return;
    case Result::kSentUnconfirmed:
      // The device may have moved: the list shows where it answers now.
      w.EnableControl(IDC_IP_CHANGE, true);
      w.EnableControl(IDC_PASSWORD, true);
      ListAgain();
      state_.out->SetStatus(kUnconfirmedStatus);
      state_.out->ShowMessage(kUnconfirmed);
      return;
    case Result::kUnsendable:
      Refuse(kTooLong, false);
      state_.out->SetStatus(kChangeFail);
      return;
    case Result::kInterfaceUnknown:
      Refuse(kInterfaceUnknown, false);
      state_.out->SetStatus(kChangeFail);
      return;
    case Result::kCancelled:
      return;
  }
}

}  // namespace ardvix::window
