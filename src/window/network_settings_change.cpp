/*
 * Runs the IP Change command. It checks the form and the selected device, builds one exchange
 * operation (static settings or DHCP, with a password check first when ConfirmsPasswordFirst asks
 * for one), and hands it to the change engine. It then turns the engine's callbacks into status
 * text, messages and button states. OnIpChange starts it and CaptureOperation refuses early with a
 * message. OnResult ends it, re-enabling IP Change in every case except kCancelled. A change that
 * did or may have taken effect empties the list and restarts discovery, so the list shows where
 * the device answers now.
 */
#include "window/network_settings_change.h"

#include <algorithm>

#include "discovery/heard_addresses.h"
#include "exchange/change_operation.h"
#include "platform/arp_cache_flush.h"
#include "platform/host_info.h"
#include "site/readdress_plan.h"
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

// Every refusal re-enables IP Change, which OnIpChange disabled before the run. with_status also
// puts the same text on the status line.
void NetworkSettingsChange::Refuse(const std::string& text, bool with_status) {
  view_.Enable(MainCommand::kIpChange, true);
  view_.ShowMessage(text);
  if (with_status) view_.SetStatus(text);
}

// Merges the list's current addresses for the MAC with the ones saved at load, without duplicates.
// The saved ones count only while the MAC string still matches the loaded row's MAC under MacKey.
// Example: after List Clear the list is empty and heard_at holds A and B for the same MAC, so the
// result has two addresses and CaptureOperation refuses the change.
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
  // The ARP flush runs first, even when the change is then refused.
  state_.shell->Run(platform::kArpFlushCommand);
  view_.SetStatus(kChanging);
  const std::string typed_password = view_.PasswordText();
  // An operation still under way is given up: its sockets go, and with them any late
  // answer to it.
  engine_.Abandon();

  const bool initial_state = state_.device.row.IsInitialState();
  // A device in its initial-settings state may be changed with an empty password; any other needs
  // one typed.
  if (typed_password.empty() && !initial_state) {
    view_.ShowMessage(kInputPassword);
    view_.SetStatus(kChangeFail);
    return;
  }
  auto operation = CaptureOperation(typed_password);
  if (!operation) {
    view_.SetStatus(kChangeFail);
    return;
  }
  // With no password check first, the list empties now; with one, the rows stay until the outcome.
  if (!operation->confirm_password) list_.DeleteAllRows();
  // It stays disabled until OnResult re-enables it.
  view_.Enable(MainCommand::kIpChange, false);
  std::vector<exchange::Operation> run;
  run.push_back(std::move(*operation));
  // The engine reports back through OnNote, OnForeignAnswer and OnResult on this object; the index
  // they pass is ignored here.
  engine_.Run(std::move(run), *this);
}

std::optional<exchange::Operation> NetworkSettingsChange::CaptureOperation(
    const std::string& typed_password) {
  // Boxes to strings first, so the MAC and ID used below are what the form shows, unless a box
  // could not be read.
  view_.SaveDataExchange();
  const SelectedDevice& device = state_.device;
  // More than one address for the MAC means more than one device answers with it, and nothing is
  // sent.
  if (const auto heard = AddressesOfMac(); heard.size() > 1) {
    view_.ShowMessage(discovery::CloneRefusal(heard));
    return std::nullopt;
  }

  const platform::IpAddressParts address = view_.ReadAddress(AddressBox::kAddress);
  // filled == 0 means nothing was typed in the address box; a partly filled box passes this check.
  if (address.filled == 0) {
    view_.ShowMessage(kSelectAddress);
    return std::nullopt;
  }
  exchange::Operation operation;
  operation.device = {device.mac, device.id, device.row.ipAddress, device.interface_index};
  operation.local_text = std::string(state_.local_address.view());
  // probe_target starts as the typed address. The static branch may clear it, and DHCP keeps it.
  operation.probe_target = platform::DottedQuad(address.value());

  if (state_.address_mode == AddressMode::kStatic) {
    exchange::StaticSettings settings;
    uint32_t* const fields[] = {&settings.address, &settings.gateway, &settings.mask};
    const AddressBox boxes[] = {AddressBox::kAddress, AddressBox::kGateway,
                                AddressBox::kSubnetMask};
    // The fields and boxes pair up by index. Any box that does not complete stops the whole change
    // with one message.
    for (int i = 0; i < 3; ++i) {
      const auto value = site::CompleteAddress(view_.ReadAddress(boxes[i]));
      if (!value) {
        view_.ShowMessage(kIncorrectConfiguration);
        return std::nullopt;
      }
      *fields[i] = *value;
    }
    // settings_check_ takes address, mask, gateway in that order. Its refusal text goes to the
    // log, and the operator sees only the general message.
    if (const auto refusal = settings_check_(settings.address, settings.mask, settings.gateway)) {
      view_.AppendLine("Not sent: " + *refusal + ".");
      view_.ShowMessage(kIncorrectConfiguration);
      return std::nullopt;
    }
    // An empty MAC is refused only on the static path; the DHCP path does not check it.
    if (device.mac.empty()) {
      view_.ShowMessage(kNoMac);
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

  // The initial-state flag and the request kind decide the password check; only then is a password
  // asked for and measured.
  operation.confirm_password =
      exchange::ConfirmsPasswordFirst(device.row.IsInitialState(), operation.request);
  if (operation.confirm_password) {
    // When DevicePassword gives no password the change stops, with nothing more shown here.
    const auto password = DevicePassword(typed_password, view_);
    if (!password) return std::nullopt;
    // Used only to learn whether MAC, ID and password fit one request; the built request itself is
    // dropped.
    if (!exchange::BuildPasswordConfirm(device.mac, device.id, *password)) {
      view_.ShowMessage(kTooLong);
      return std::nullopt;
    }
    operation.password = *password;
  }
  return operation;
}

// Stop before start, so discovery begins afresh on the emptied list.
void NetworkSettingsChange::ListAgain() {
  list_.DeleteAllRows();
  discovery_.StopBroadcast();
  discovery_.StartBroadcast();
}

void NetworkSettingsChange::OnNote(size_t, const std::string& line) { view_.AppendLine(line); }

void NetworkSettingsChange::OnForeignAnswer(size_t) { view_.ShowNotice(kNotForThisPc); }

void NetworkSettingsChange::OnResult(size_t, const exchange::Outcome& outcome) {
  using exchange::Result;
  // Each case but kChanged, kSentUnconfirmed and kCancelled goes through Refuse. Cases that call
  // Refuse(…, false) and then SetStatus put a shorter text on the status line than in the box.
  switch (outcome.result) {
    // The device's strings and the address boxes are cleared, since the row they came from no
    // longer holds. meaning tells an address change from a DHCP change for the texts.
    case Result::kChanged: {
      view_.Enable(MainCommand::kIpChange, true);
      view_.Enable(MainCommand::kPassword, true);
      list_.DeleteAllRows();
      view_.ClearAddresses();
      state_.device.mac.clear();
      state_.device.id.clear();
      state_.device.password.clear();
      discovery_.StopBroadcast();
      discovery_.StartBroadcast();
      const bool address_set = outcome.meaning == exchange::AnswerMeaning::kAddressSet;
      view_.SetStatus(address_set ? "Server changed network configuration"
                                  : "Camera changed Dynamic");
      view_.ShowMessage(address_set ? "Camera changed IP Address" : "Server changed Dynamic set");
      return;
    }
    case Result::kPasswordRefused:
      Refuse(kWrongPassword, false);
      view_.SetStatus("Password Incorrect~!");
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
    // stage tells whether the missing answer was to the password check or to the change itself.
    case Result::kNoAnswer:
      Refuse(outcome.stage == exchange::Stage::kConfirming ? kNoConfirmAnswer : kNotSent, false);
      view_.SetStatus(kChangeFail);
      return;
    case Result::kDeviceError:
      Refuse(kDeviceError, false);
      view_.SetStatus(kChangeFail);
      return;
    // Unlike kChanged, the device's MAC, ID and password strings and the address boxes are kept.
    case Result::kSentUnconfirmed:
      // The device may have moved: the list shows where it answers now.
      view_.Enable(MainCommand::kIpChange, true);
      view_.Enable(MainCommand::kPassword, true);
      ListAgain();
      view_.SetStatus(kUnconfirmedStatus);
      view_.ShowMessage(kUnconfirmed);
      return;
    case Result::kUnsendable:
      Refuse(kTooLong, false);
      view_.SetStatus(kChangeFail);
      return;
    case Result::kInterfaceUnknown:
      Refuse(kInterfaceUnknown, false);
      view_.SetStatus(kChangeFail);
      return;
    // Nothing is shown, and IP Change stays as it is.
    case Result::kCancelled:
      return;
  }
}

}  // namespace ardvix::window
