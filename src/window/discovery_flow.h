// Discovery broadcasting: "IP Find" broadcasts "cryptomac" with the local address text and
// every announcement meant for this PC becomes one row of the device list. A 10 s timer
// ends a broadcast that nothing answered. Runs on the UI thread.
//
// On a lossy segment (a busy switch, a wireless bridge, devices still booting) a device
// whose request or answer was lost would stay unlisted without a word, so one press sends
// the same request kDiscoveryRequests times, kDiscoveryRepeatMs apart (the window's
// MainTimer::kDiscoveryRepeat), and once the answers have settled after the last copy (a whole
// period without one) the status line says how many devices are listed. A device that
// answers several copies keeps its one row.
//
// Beside the announcement request each press sends a WS-Discovery probe (onvif_probe.h) with
// a MessageID of its own, as many copies at the same times; the ONVIF devices that answer are
// listed by their MAC, in the row of the same device when it also announces itself. An odd
// WS-Discovery datagram only costs a log line: it never opens a box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "discovery/answer_settling.h"
#include "discovery/device_list.h"
#include "discovery/onvif_probe.h"
#include "window/flow_state.h"
#include "window/main_window_view.h"

namespace ardvix::window {

inline constexpr uint32_t kFirstAnnouncementPauseMs = 5000;
// A press that nothing answers ends after this long.
inline constexpr uint32_t kNoAnswerMs = 10000;

// With each device losing a share p of what it hears and, independently, of what it sends,
// a device stays unlisted after n copies with probability (1 - (1 - p)^2)^n: at p = 10 %,
// 0.19^6 = 4.7e-5, so a 1001-device segment misses 0.05 devices per press on average, and
// three or more almost never (with 5 copies: 0.25 on average, and three or more in about
// one press in 400). 500 ms between copies is far more than a segment needs to carry a
// thousand answers and the window to take them in, and spreads the copies over a short
// burst of loss. A 1000-device segment sees at most 6 requests and 6000 answers per press.
inline constexpr int kDiscoveryRequests = 6;
inline constexpr int kDiscoveryRepeatMs = 500;

class DiscoveryFlow {
 public:
  // Works on the flows' state, the main window and its device list; owns none of them.
  // onvif: the WS-Discovery probe, null for none.
  DiscoveryFlow(FlowState& state, MainWindowView& view, discovery::DeviceList& list,
                std::unique_ptr<discovery::OnvifProbe> onvif = nullptr);
  ~DiscoveryFlow();

  void StartBroadcast();
  void StopBroadcast();
  void OnDiscoveryTimer();
  // MainTimer::kDiscoveryRepeat: the next copy of the request, or, after the last, the count
  // once the answers have settled.
  void OnRepeatTimer();
  void OnBroadcastReceive();
  // The WS-Discovery socket has a datagram to read.
  void OnProbeReceive();
  // MainTimer::kOnvifLookup: the neighbour table again for the devices without a MAC yet.
  void OnLookupTimer();
  // "List Clear" emptied the list: ONVIF devices that answer this press again are listed
  // again, as announced ones are.
  void OnListCleared() {
    if (onvif_) onvif_->ForgetFound();
  }

 private:
  void TakeOnvif(const discovery::OnvifProbe::Received& received);
  // Shows a box for an odd answer once per press: the same answer (source and bytes) to
  // another copy of the request only goes to the log, and so does every odd answer once a
  // press has seen kMaxNoticed different ones (a flood on a channel that stays open).
  void NoticeOnce(const std::string& answer, const std::string& text);
  static constexpr size_t kMaxNoticed = 4096;
  // "<n> devices" in the status line, unless another text than this press's own stands
  // there (a flow's message is not overwritten) or nothing is listed.
  void ShowCount();

  FlowState& state_;
  MainWindowView& view_;
  discovery::DeviceList& list_;
  std::unique_ptr<discovery::OnvifProbe> onvif_;
  bool lookup_timer_running_ = false;   // MainTimer::kOnvifLookup runs
  FrameBuffer request_{};               // the bytes of this press's request, for every copy
  int copies_left_ = 0;                 // copies still to send
  discovery::AnswerSettling settling_;  // whether the answers after the last copy have stopped
  bool settled_ = false;                // the last copy's answers are in: the count is shown
  std::string count_text_;              // the count this press last wrote to the status line
  std::unordered_set<size_t> noticed_;  // hashes of the odd answers boxed this press
};

}  // namespace ardvix::window
