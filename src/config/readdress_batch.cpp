/*
 * Moves through the cameras with a three-state machine: idle, then confirming the password on the
 * credential channel, then setting the address on the change channel. Each wait arms the one
 * answer timer, and the answer or the timer ends it in Finish. Finish closes both sockets, reports
 * the result and calls NextCamera. NextCamera reports cancelled and unplanned cameras without
 * sending anything, and calls on_finished_ once the list is used up.
 */
#include "config/readdress_batch.h"

#include <array>

#include "config/password_confirmation.h"
#include "protocol/answer_datagram.h"
#include "protocol/command_datagram.h"
#include "ui/notifications.h"

namespace ardvix::config {

std::string DottedAddress(uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
         std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

ReaddressBatch::ReaddressBatch(platform::Window& window, platform::UdpSocketFactory& udp,
                               std::function<std::string_view()> local_text,
                               ResultHandler on_result, std::function<void()> on_finished)
    : window_(window),
      auth_(udp),
      change_(udp),
      local_text_(std::move(local_text)),
      on_result_(std::move(on_result)),
      on_finished_(std::move(on_finished)) {
  // Both channels report to the window, and the window's notification and timer handlers drive
  // this object.
  auth_.SetOwner(window.notification_target());
  change_.SetOwner(window.notification_target());
}

void ReaddressBatch::Start(std::vector<BatchCamera> cameras, Settings settings) {
  cameras_ = std::move(cameras);
  settings_ = std::move(settings);
  current_ = 0;
  NextCamera();
}

void ReaddressBatch::NextCamera() {
  state_ = State::kIdle;
  while (current_ < cameras_.size()) {
    // A Cancel only takes effect here, between cameras: the camera in progress finishes, and every
    // later one is reported cancelled without anything sent.
    if (cancel_requested_) {
      on_result_(current_++, kResultCancelled);
      continue;
    }
    if (cameras_[current_].new_address == 0) {
      on_result_(current_, cameras_[current_].skipped);
      ++current_;
      continue;
    }
    Confirm();
    return;
  }
  on_finished_();
}

void ReaddressBatch::Confirm() {
  const BatchCamera& camera = cameras_[current_];
  // A device in its initial state takes no password, as in the single change.
  if (camera.web_port == "one") {
    SendAddressSet();
    return;
  }
  const auto frame = BuildPasswordConfirm(camera.mac, camera.id, settings_.password);
  // A request too long to fit skips the camera without sending, and NextCamera continues with the
  // next one.
  if (!frame) {
    on_result_(current_++, "ID and password too long, skipped");
    NextCamera();
    return;
  }
  // A fresh socket per request: a late answer to the previous camera's request is lost.
  auth_.Close();
  auth_.ExpectAnswerFrom(camera.address);
  auth_.SendCommand(*frame);
  sent_any_ = true;
  state_ = State::kConfirming;
  // The same timer serves both waits, and OnTimer ends whichever wait is pending as "No answer".
  window_.SetTimer(kAnswerTimer, static_cast<int>(settings_.answer_timeout_ms));
}

void ReaddressBatch::SendAddressSet() {
  const BatchCamera& camera = cameras_[current_];
  const std::string lines = "address " + DottedAddress(camera.new_address) + "\n" + "gateway " +
                            DottedAddress(settings_.gateway) + "\n" + "netmask " +
                            DottedAddress(settings_.mask) + "\n";
  std::array<uint8_t, protocol::kFrameLength> frame{};
  protocol::BuildFrame(frame, protocol::kCmdAddressSet, {"MAC", camera.mac, lines, local_text_()});
  change_.Close();
  change_.SendCommand(frame);
  sent_any_ = true;
  state_ = State::kSetting;
  window_.SetTimer(kAnswerTimer, static_cast<int>(settings_.answer_timeout_ms));
}

void ReaddressBatch::Finish(const std::string& result) {
  window_.KillTimer(kAnswerTimer);
  auth_.Close();
  change_.Close();
  on_result_(current_++, result);
  NextCamera();
}

void ReaddressBatch::OnAuthAnswer(uint32_t code) {
  // Answers that arrive outside the confirming state, including late ones after a timeout, are
  // ignored.
  if (state_ != State::kConfirming) return;
  auth_.Close();  // settled by its first answer
  if (code == protocol::WM_AUTH_OK) {
    // The timer is killed before SendAddressSet arms it again for the change's answer.
    window_.KillTimer(kAnswerTimer);
    SendAddressSet();
  } else if (code == protocol::WM_AUTH_FAIL) {
    Finish(kResultPasswordRefused);
  } else {
    Finish("Password check failed");
  }
}

void ReaddressBatch::OnIpChangeReceive() {
  std::array<uint8_t, protocol::kFrameLength> buffer{};
  const platform::ReceiveResult r = change_.Receive(buffer);
  // The datagram is read before the state check, so one that arrives outside the setting wait is
  // consumed and dropped.
  if (state_ != State::kSetting || !r.ok()) return;
  const auto code = protocol::MatchAnswer(
      buffer, local_text_(),
      {protocol::kCodeAddressSet, protocol::kCodeWrongPassword, protocol::kCodeDeviceError});
  if (!code) return;  // not an answer to this PC: the wait goes on
  if (*code == protocol::kCodeAddressSet) {
    Finish(kResultChanged);
  } else if (*code == protocol::kCodeWrongPassword) {
    Finish(kResultPasswordRefused);
  } else {
    Finish("Device error");
  }
}

void ReaddressBatch::OnTimer(int timer_id) {
  if (timer_id != kAnswerTimer || state_ == State::kIdle) return;
  Finish(kResultNoAnswer);
}

}  // namespace ardvix::config
