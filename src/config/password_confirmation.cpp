#include "config/password_confirmation.h"

#include "config/device_password.h"
#include "nettools/arp_cache_flush.h"
#include "ui/control_ids.h"

namespace ardvix::config {

using namespace window;  // control ids, the main window's state

namespace {
constexpr const char* kInputPassword = "Input Password ~!";
constexpr const char* kWrongPassword = "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!";
constexpr const char* kServerProblem = "Server에 이상이 있습니다. 확인 하십시요~!";
constexpr const char* kTooLong = "The ID and password are too long for the device's request.";
constexpr const char* kChangeFail = "IP Address Change Fail";
}  // namespace

std::optional<std::array<uint8_t, protocol::kPwconfirmFrameLength>> BuildPasswordConfirm(
    const std::string& mac, const std::string& id, const std::string& password) {
  std::array<uint8_t, protocol::kPwconfirmFrameLength> frame{};
  const std::string authentication = id + "=" + password + "=";
  const size_t payload = 3 + mac.size() + authentication.size();
  if (protocol::kCommandWordLength + payload > frame.size()) return std::nullopt;
  protocol::BuildFrame(frame, protocol::kCmdPasswordConfirm, {"MAC", mac, authentication});
  return frame;
}

void PasswordConfirmation::OnIpChange() {
  state_.shell->Run(nettools::kArpFlushCommand);
  state_.out->SetStatus("IP Address Changing.....");
  const std::string password = state_.window->GetText(IDC_PASSWORD);
  // An unanswered request never blocks a new one: its socket goes, and with it any late
  // answer to it.
  if (awaiting()) state_.auth_socket.Close();

  const bool initial_state = state_.device.row.webPort == "one";
  if (password.empty() && !initial_state) {
    state_.out->ShowMessage(kInputPassword);
    state_.out->SetStatus(kChangeFail);
    return;
  }
  if (initial_state && state_.address_mode == AddressMode::kStatic) {
    change_.StartAddressProbe();
    list_.DeleteAllRows();
  } else {
    // Refusals here send nothing and leave "IP Change" enabled, as for a missing password.
    const auto bytes = DevicePassword(password, *state_.out);
    if (!bytes) {
      state_.out->SetStatus(kChangeFail);
      return;
    }
    const auto frame = BuildPasswordConfirm(state_.device.mac, state_.device.id, *bytes);
    if (!frame) {
      state_.out->ShowMessage(kTooLong);
      state_.out->SetStatus(kChangeFail);
      return;
    }
    state_.auth_socket.ExpectAnswerFrom(state_.device.row.ipAddress);
    state_.auth_socket.SendCommand(*frame);
  }
  state_.window->EnableControl(IDC_IP_CHANGE, false);
}

// Each verdict closes the channel before anything else: the request is settled by its first
// answer, and a box (or the probe's own boxes) runs the event loop, where a further answer
// to the same request, a forged "OK" after a "NO" for one, would otherwise be acted on.
// A notification without a request outstanding is not acted on either.

void PasswordConfirmation::OnAuthOk() {
  if (!awaiting()) return;
  state_.auth_socket.Close();
  change_.StartAddressProbe();
}

void PasswordConfirmation::OnAuthFail() {
  if (!awaiting()) return;
  state_.auth_socket.Close();
  state_.window->EnableControl(IDC_IP_CHANGE, true);
  state_.out->ShowMessage(kWrongPassword);
  state_.out->SetStatus("Password Incorrect~!");
}

void PasswordConfirmation::OnAuthError() {
  if (!awaiting()) return;
  state_.auth_socket.Close();
  state_.window->EnableControl(IDC_IP_CHANGE, true);
  state_.out->ShowMessage(kServerProblem);
}

}  // namespace ardvix::config
