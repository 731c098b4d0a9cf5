/*
 * Carries out the Video Set command. OnVideoSet runs CVideoSetDlg and turns the chosen positions
 * into value texts. It then refuses the send when the MAC was heard from more than one device,
 * when no password was typed, when the device is in its initial state, or when the password cannot
 * be converted. Otherwise it queues one operation on the engine and disables the command. The
 * engine reports back through the listener methods, and OnResult turns the outcome into a status
 * line and a message box and enables the command again.
 */
#include "window/video_settings.h"

#include "discovery/heard_addresses.h"
#include "window/device_password.h"

namespace ardvix::window {

namespace {
// These tables are indexed by VideoSelection positions, in the same order as the dialog's item
// texts; for example, frame-rate item 0 is sent as "256192".
constexpr const char* kFrameRateValues[kFrameRateItems] = {"256192", "192144"};
constexpr const char* kKeyFrameValues[kKeyFrameItems] = {"1", "2", "3", "4", "5"};
constexpr const char* kQualityValues[kQualityItems] = {"300", "200", "100"};

constexpr const char* kInputPassword = "Input Password ~!";
constexpr const char* kInitialState = "초기 설정 상태입니다. IP 설정 후에 변경 하십시요";
constexpr const char* kChangeFail = "Video Setting Change Fail";
constexpr const char* kNotForThisPc = "It's not a Brocasting return Socket.. Passing..";
constexpr const char* kVideoChanged = "Camera changed Video Set";
constexpr const char* kPasswordIncorrect = "Password Incorrect~!";
constexpr const char* kUnknownError = "알수 없는 오류 발생";
constexpr const char* kNoAnswer =
    "The camera did not confirm the video settings: they may or may not have been applied.";
constexpr const char* kNotSent = "The video settings could not be sent to the camera.";
constexpr const char* kInterfaceUnknown =
    "The PC's network link to the camera is not known, so nothing was sent. Press IP Find and "
    "choose the camera again.";
}  // namespace

// The indexes are not checked, so each position must lie within its list, which OnSelectionChange
// keeps true. The default {0,0,0} gives "256192", "1" and "300".
std::array<std::string, 3> VideoValueTexts(const VideoSelection& s) {
  return {kFrameRateValues[s.frame_rate], kKeyFrameValues[s.key_frame], kQualityValues[s.quality]};
}

void VideoSettings::OnVideoSet() {
  CVideoSetDlg dialog;
  // Any result but "Send" returns here and leaves the stored choice and texts as they were.
  if (dialog.DoModal(ui_, &view_.DialogParent()) != platform::kIdOk) return;
  // What the last "Send" chose; a later dialog that is cancelled keeps it.
  selection_ = dialog.selection();
  // The texts are stored before the checks below, so value_texts() holds this choice even when the
  // send is refused.
  value_texts_ = VideoValueTexts(selection_);

  // The request names the MAC: every device answering with it would take the settings and
  // the password.
  if (state_.device.heard_at.size() > 1) {
    view_.ShowMessage(discovery::CloneRefusal(state_.device.heard_at));
    view_.SetStatus(kChangeFail);
    return;
  }
  // Checked only now, so the operator has chosen the settings before being told.
  const std::string password = view_.PasswordText();
  const bool initial_state = state_.device.row.IsInitialState();
  if (password.empty() && !initial_state) {
    view_.ShowMessage(kInputPassword);
    view_.SetStatus(kChangeFail);
    return;
  }
  // An initial-state device is refused whatever the password. The order above only makes sure that
  // with an empty box it gets this message rather than the request for a password.
  if (initial_state) {
    view_.ShowMessage(kInitialState);
    view_.SetStatus(kChangeFail);
    return;
  }
  // DevicePassword is given view_ for its own report, so only the status is set here on failure.
  const auto password_bytes = DevicePassword(password, view_);
  if (!password_bytes) {
    view_.SetStatus(kChangeFail);
    return;
  }
  view_.SetStatus("Video Setting .....");
  exchange::Operation operation;
  operation.device = {state_.device.mac, state_.device.id, state_.device.row.ipAddress,
                      state_.device.interface_index};
  operation.password = *password_bytes;
  operation.confirm_password = false;
  // The three texts are joined with no separator; for example, "256192" + "1" + "300" gives
  // "2561921300".
  operation.request =
      exchange::VideoSettingsText{value_texts_[0] + value_texts_[1] + value_texts_[2]};
  operation.local_text = std::string(state_.local_address.view());
  // The command stays disabled until OnResult enables it again, so a second Video Set cannot be
  // started while this one runs.
  view_.Enable(MainCommand::kVideoSet, false);
  std::vector<exchange::Operation> run;
  run.push_back(std::move(operation));
  // The engine calls back on this object through the listener base. The operation index it passes
  // is always 0, since the run holds one operation.
  engine_.Run(std::move(run), *this);
}

void VideoSettings::OnNote(size_t, const std::string& line) { view_.AppendLine(line); }

// Another PC's answer: the wait for this one's goes on.
void VideoSettings::OnForeignAnswer(size_t) { view_.ShowNotice(kNotForThisPc); }

void VideoSettings::OnResult(size_t, const exchange::Outcome& outcome) {
  using exchange::Result;
  // Any result not handled below, including the default case, is shown as the unknown-error text.
  const char* text = kUnknownError;
  switch (outcome.result) {
    case Result::kChanged:
      text = kVideoChanged;
      break;
    case Result::kPasswordRefused:
      text = kPasswordIncorrect;
      break;
    case Result::kSentUnconfirmed:
      text = kNoAnswer;
      break;
    case Result::kNoAnswer:
      text = kNotSent;
      break;
    case Result::kInterfaceUnknown:
      text = kInterfaceUnknown;
      break;
    case Result::kCancelled:
      // A cancelled run returns before anything is shown or enabled.
      return;
    default:
      break;
  }
  // Every other result enables the command again and shows the same text both in the status line
  // and in a message box.
  view_.Enable(MainCommand::kVideoSet, true);
  view_.SetStatus(text);
  view_.ShowMessage(text);
}

}  // namespace ardvix::window
