/*
 * Sends the Video Set command and reads its answer. OnVideoSet runs the dialog, stores the chosen
 * indices and their value texts in the shared main-window state, checks the password, builds the
 * frame with BuildVideoSetFrame and sends it on the video-settings socket, disabling the button
 * until an answer arrives. OnVideoSetReceive then reads that socket, matches the answer against
 * the local address and the three expected codes, re-enables the button and reports the outcome. A
 * datagram that does not match leaves the socket open but marked to be created anew for the next
 * command.
 */
#include "config/video_settings.h"

#include "config/device_password.h"
#include "protocol/answer_datagram.h"
#include "protocol/command_datagram.h"
#include "protocol/failed_receive.h"
#include "ui/control_ids.h"

namespace ardvix::config {

using window::IDC_PASSWORD;
using window::IDC_VIDEO_SET;

namespace {
// Value texts indexed by the dialog's selection; VideoValueTexts reads them with no range check,
// so each selection index must stay below its item count.
constexpr const char* kFrameRateValues[kFrameRateItems] = {"256192", "192144"};
constexpr const char* kKeyFrameValues[kKeyFrameItems] = {"1", "2", "3", "4", "5"};
constexpr const char* kQualityValues[kQualityItems] = {"300", "200", "100"};

constexpr const char* kInputPassword = "Input Password ~!";
constexpr const char* kInitialState = "초기 설정 상태입니다. IP 설정 후에 변경 하십시요";
constexpr const char* kChangeFail = "Video Setting Change Fail";
constexpr const char* kNotForThisPc = "It's not a Brocasting return Socket.. Passing..";
constexpr std::string_view kGap("\0\0\0", 3);  // between the local address and the login

// The same text goes to both the status line and the message box; kCodeDeviceError and any other
// code fall to the default text.
const char* AnswerText(uint8_t code) {
  switch (code) {
    case protocol::kCodeDynamicOrVideoDone:
      return "Camera changed Video Set";
    case protocol::kCodeWrongPassword:
      return "Password Incorrect~!";
    default:
      return "알수 없는 오류 발생";
  }
}
}  // namespace

std::array<std::string, 3> VideoValueTexts(const VideoSelection& s) {
  return {kFrameRateValues[s.frame_rate], kKeyFrameValues[s.key_frame], kQualityValues[s.quality]};
}

void BuildVideoSetFrame(std::span<uint8_t> frame, std::string_view mac,
                        std::string_view settings_text, std::string_view local_text,
                        std::string_view id, std::string_view password) {
  // Each field is followed by '=', so an empty password still yields "<id>==".
  const std::string authentication = std::string(id) + "=" + std::string(password) + "=";
  protocol::BuildFrame(frame, protocol::kCmdVideoSet,
                       {"MAC", mac, settings_text, local_text, kGap, authentication});
}

void VideoSettings::OnVideoSet() {
  CVideoSetDlg dialog;
  if (dialog.DoModal(ui_, state_.window) != platform::kIdOk) return;
  // What the last "Send" chose; a later dialog that is cancelled keeps it.
  state_.video_selection = dialog.selection();
  state_.video_value_texts = VideoValueTexts(state_.video_selection);

  // Checked only now, so the operator has chosen the settings before being told.
  const std::string password = state_.window->GetText(IDC_PASSWORD);
  const bool initial_state = state_.device.row.webPort == "one";
  if (password.empty() && !initial_state) {
    state_.out->ShowMessage(kInputPassword);
    state_.out->SetStatus(kChangeFail);
    return;
  }
  // An initial-state device is refused whether or not a password was typed: with no password it
  // still gets kInitialState, because the first check excludes that case.
  if (initial_state) {
    state_.out->ShowMessage(kInitialState);
    state_.out->SetStatus(kChangeFail);
    return;
  }
  // DevicePassword reports its own error through out, so only the status is set here when it
  // fails.
  const auto password_bytes = DevicePassword(password, *state_.out);
  if (!password_bytes) {
    state_.out->SetStatus(kChangeFail);
    return;
  }
  state_.out->SetStatus("Video Setting .....");
  state_.receive_buffer.fill(0);
  const auto& values = state_.video_value_texts;
  // Joined without separators: the selection {0, 2, 1} gives "256192" + "3" + "200" =
  // "2561923200".
  const std::string settings_text = values[0] + values[1] + values[2];
  BuildVideoSetFrame(state_.send_buffer, state_.device.mac, settings_text,
                     state_.local_address.view(), state_.device.id, *password_bytes);
  state_.video_set_socket.SendCommand(state_.send_buffer);
  // Re-enabled only by OnVideoSetReceive once a datagram is read or matched, so a second command
  // cannot go out while one is awaited.
  state_.window->EnableControl(IDC_VIDEO_SET, false);
}

void VideoSettings::OnVideoSetReceive() {
  state_.receive_buffer.fill(0);
  state_.send_buffer.fill(0);
  const platform::ReceiveResult r = state_.video_set_socket.Receive(state_.receive_buffer);
  // A failed receive goes to HandleFailedReceive with the Video Set messages; the button stays
  // disabled here.
  if (!r.ok()) {
    protocol::HandleFailedReceive(r, state_.receive_buffer, protocol::VideoSetReceiveMessages(),
                                  state_.video_set_socket, *state_.out);
    return;
  }
  const auto code =
      protocol::MatchAnswer(state_.receive_buffer, state_.local_address.view(),
                            {protocol::kCodeDynamicOrVideoDone, protocol::kCodeWrongPassword,
                             protocol::kCodeDeviceError});
  if (!code) {
    // Another PC's answer, or one this command does not know: the next command gets a new
    // socket, but this one still hears a late answer meanwhile.
    state_.window->EnableControl(IDC_VIDEO_SET, true);
    state_.video_set_socket.MarkNeedsCreate();
    state_.out->ShowNotice(kNotForThisPc);
    return;
  }
  // A matched answer ends the exchange, so the socket is closed, unlike the unmatched case, which
  // only marks it for re-creation.
  state_.video_set_socket.Close();
  state_.window->EnableControl(IDC_VIDEO_SET, true);
  state_.out->SetStatus(AnswerText(*code));
  state_.out->ShowMessage(AnswerText(*code));
}

}  // namespace ardvix::config
