// The Video Set command: the operator picks three video settings in CVideoSetDlg, and the
// choice goes to the selected device as one "videosetc" operation on the exchange engine,
// with the device's login ID and the typed password; the device's answer code says whether
// it applied them. UI thread only.
#pragma once

#include <array>
#include <string>

#include "exchange/exchange_engine.h"
#include "platform/window.h"
#include "window/flow_state.h"
#include "window/main_window_view.h"
#include "window/video_set_dlg.h"

namespace ardvix::window {

// The frame-rate, key-frame and quality value texts of a selection, in that order.
std::array<std::string, 3> VideoValueTexts(const VideoSelection& selection);

class VideoSettings : private exchange::ExchangeListener {
 public:
  // Works on the flows' state and the main window; ui runs the dialog over the main window;
  // engine runs the request. Owns none of them.
  VideoSettings(FlowState& state, MainWindowView& view, platform::UiBackend& ui,
                exchange::ExchangeEngine& engine)
      : state_(state), view_(view), ui_(ui), engine_(engine) {}

  // The Video Set button.
  void OnVideoSet();
  // The value texts the last "Send" chose (empty before the first).
  const std::array<std::string, 3>& value_texts() const { return value_texts_; }

 private:
  void OnNote(size_t operation, const std::string& line) override;
  void OnForeignAnswer(size_t operation) override;
  void OnResult(size_t operation, const exchange::Outcome& outcome) override;

  FlowState& state_;
  MainWindowView& view_;
  platform::UiBackend& ui_;
  exchange::ExchangeEngine& engine_;
  VideoSelection selection_;                // what the last "Send" chose
  std::array<std::string, 3> value_texts_;  // its frame-rate, key-frame, quality values
};

}  // namespace ardvix::window
