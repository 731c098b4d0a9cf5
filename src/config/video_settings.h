// The Video Set command: the operator picks three video settings in CVideoSetDlg, and the
// choice goes to the selected device in a "videosetc" broadcast on the video-settings
// channel, with the device's login ID and the typed password; the device's answer code
// says whether it applied them. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/video_set_dlg.h"
#include "platform/window.h"
#include "ui/main_window_state.h"

namespace ardvix::config {

// The frame-rate, key-frame and quality value texts of a selection, in that order.
std::array<std::string, 3> VideoValueTexts(const VideoSelection& selection);

// Fills the 300-byte frame: "videosetc", "MAC", the MAC string, the settings text, the local
// address text, three zero bytes, then "<id>=<password>=". The frame is cleared first.
void BuildVideoSetFrame(std::span<uint8_t> frame, std::string_view mac,
                        std::string_view settings_text, std::string_view local_text,
                        std::string_view id, std::string_view password);

class VideoSettings {
 public:
  // Works on the main window's state (its video-settings channel reports
  // WM_VIDEOSET_RECEIVE to the main window); ui runs the dialog over the main window.
  VideoSettings(window::MainWindowState& state, platform::UiBackend& ui) : state_(state), ui_(ui) {}

  // Button 1025.
  void OnVideoSet();
  // WM_VIDEOSET_RECEIVE.
  void OnVideoSetReceive();

 private:
  window::MainWindowState& state_;
  platform::UiBackend& ui_;
};

}  // namespace ardvix::config
