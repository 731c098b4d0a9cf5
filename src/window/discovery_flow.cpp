#include "window/discovery_flow.h"

#include <algorithm>
#include <functional>

#include "platform/arp_cache_flush.h"
#include "platform/text_codec.h"
#include "protocol/answer_datagram.h"
#include "protocol/visible_text.h"
#include "window/failed_receive_boxes.h"

namespace ardvix::window {

namespace {
constexpr const char* kNoLocalAddress =
    "네트워크 설정을 확인 하십시요. 설치된 PC에 IP가 할당되지 않았습니다.";
constexpr const char* kNotForThisPc = "It's not a Brocasting return Socket.. ";
constexpr const char* kBroadcasting = "Broadcasting .....";
}  // namespace

DiscoveryFlow::DiscoveryFlow(FlowState& state, MainWindowView& view, discovery::DeviceList& list,
                             std::unique_ptr<discovery::OnvifProbe> onvif)
    : state_(state), view_(view), list_(list), onvif_(std::move(onvif)) {}

DiscoveryFlow::~DiscoveryFlow() = default;

void DiscoveryFlow::StartBroadcast() {
  state_.shell->Run(platform::kArpFlushCommand);
  const std::string_view local_text = state_.local_address.view();
  if (local_text.empty()) {
    view_.ShowMessage(kNoLocalAddress);
    return;
  }
  list_.DeleteAllRows();
  view_.Enable(MainCommand::kIpFind, false);
  view_.SetStatus(kBroadcasting);
  protocol::BuildFrame(state_.send_buffer, protocol::kCmdDiscover, {local_text});
  request_ = state_.send_buffer;
  state_.broadcast_socket.SendCommand(request_);
  if (onvif_) {
    view_.StopTimer(MainTimer::kOnvifLookup);
    lookup_timer_running_ = false;
    onvif_->Start([this] { OnProbeReceive(); });
    onvif_->SendCopy();
  }
  view_.StartTimer(MainTimer::kDiscovery, kNoAnswerMs);
  copies_left_ = kDiscoveryRequests - 1;
  settled_ = false;
  settling_.Reset();
  count_text_.clear();
  noticed_.clear();
  view_.StartTimer(MainTimer::kDiscoveryRepeat, kDiscoveryRepeatMs);
}

void DiscoveryFlow::StopBroadcast() {
  view_.StopTimer(MainTimer::kDiscoveryRepeat);
  view_.StopTimer(MainTimer::kOnvifLookup);
  lookup_timer_running_ = false;
  copies_left_ = 0;
  if (onvif_) onvif_->Close();
  state_.broadcast_socket.Close();
  view_.SetStatus("Broadcasting STOP");
  view_.Enable(MainCommand::kIpFind, true);
}

void DiscoveryFlow::OnDiscoveryTimer() {
  StopBroadcast();
  view_.StopTimer(MainTimer::kDiscovery);
}

void DiscoveryFlow::OnRepeatTimer() {
  if (state_.broadcast_socket.needs_create()) {
    // A failed receive closed the channel: a copy would open a new one that no answer to
    // the earlier copies reaches. The operator starts again with "IP Find".
    view_.StopTimer(MainTimer::kDiscoveryRepeat);
    copies_left_ = 0;
    return;
  }
  if (copies_left_ > 0) {
    --copies_left_;
    state_.broadcast_socket.SendCommand(request_);
    if (onvif_) onvif_->SendCopy();
    if (copies_left_ == 0) settling_.Reset();
    return;
  }
  if (!settling_.OnPeriodEnd()) return;  // answers still coming in: another period
  view_.StopTimer(MainTimer::kDiscoveryRepeat);
  settled_ = true;
  ShowCount();
}

void DiscoveryFlow::ShowCount() {
  const int rows = list_.RowCount();
  if (rows == 0) return;
  const std::string shown = view_.StatusText();
  if (shown != kBroadcasting && (count_text_.empty() || shown != count_text_)) return;
  count_text_ = rows == 1 ? std::string("1 device") : std::to_string(rows) + " devices";
  view_.SetStatus(count_text_);
}

void DiscoveryFlow::NoticeOnce(const std::string& answer, const std::string& text) {
  if (noticed_.size() < kMaxNoticed && noticed_.insert(std::hash<std::string>{}(answer)).second) {
    view_.ShowNotice(text);
  } else {
    view_.AppendLine(text);
  }
}

void DiscoveryFlow::OnBroadcastReceive() {
  view_.StopTimer(MainTimer::kDiscovery);
  state_.receive_buffer.fill(0);
  const platform::ReceiveResult r = state_.broadcast_socket.Receive(state_.receive_buffer);
  if (!r.ok()) {
    // The operator is asked to restart broadcasting: let them.
    view_.Enable(MainCommand::kIpFind, true);
    HandleFailedReceive(r, state_.receive_buffer, protocol::DiscoveryReceiveMessages(),
                        state_.broadcast_socket, view_);
    return;
  }
  settling_.OnAnswer();
  // The same answer to another copy of the request is recognised by its source and bytes.
  const std::string answer =
      r.source_address + '\n' +
      std::string(state_.receive_buffer.begin(),
                  state_.receive_buffer.begin() +
                      std::clamp<std::ptrdiff_t>(r.bytes, 0, std::ssize(state_.receive_buffer)));
  // The channel stays open for the answers still to come: the two boxes below are notices,
  // one at a time, so that a segment full of answers for another PC gives one box.
  if (!protocol::MatchAnswer(state_.receive_buffer, state_.local_address.view(),
                             {protocol::kCodeAnnouncement})) {
    view_.Enable(MainCommand::kIpChange, true);
    NoticeOnce(answer, kNotForThisPc);
    return;
  }
  // Everything is taken from the shared buffer before anything that may run a nested loop.
  const protocol::DeviceRecord record =
      protocol::ParseAnnouncement(state_.receive_buffer, r.source_address);
  // The log box is lines of text: the device's bytes stay on their line.
  view_.AppendLine(protocol::VisibleText(platform::Cp949ToUtf8(
      protocol::TextUpToZero(state_.receive_buffer, 0, state_.receive_buffer.size()))));
  view_.AppendLine(r.source_address);

  if (!state_.first_announcement) {
    // The thread blocks as a sleep would, but the answers of a large segment that arrive
    // meanwhile are kept: a burst can outgrow the system's receive buffer.
    state_.broadcast_socket.WaitDraining(kFirstAnnouncementPauseMs);
    state_.first_announcement = true;
  }
  view_.Enable(MainCommand::kIpFind, true);
  if (record.AnnouncesStatic() || record.AnnouncesDhcp()) {
    const int listed = list_.RowCount();
    list_.AddDeviceRow(record, r.interface_index);
    if (list_.RowCount() > listed) settling_.OnNewDevice();
    if (settled_) ShowCount();  // a late answer
  } else {
    NoticeOnce(answer, protocol::VisibleText(platform::Cp949ToUtf8(record.bootProto)));
  }
}

void DiscoveryFlow::OnProbeReceive() {
  if (!onvif_) return;
  const discovery::OnvifProbe::Received received = onvif_->ReceiveOne();
  if (received.datagram) settling_.OnAnswer();
  if (received.matched) {
    // An answer: the broadcast has not gone unanswered, and the operator may press again.
    view_.StopTimer(MainTimer::kDiscovery);
    view_.Enable(MainCommand::kIpFind, true);
  }
  TakeOnvif(received);
  // Started once, not again at each answer: a stream of answers must not hold it off.
  if (onvif_->has_pending() && !lookup_timer_running_) {
    view_.StartTimer(MainTimer::kOnvifLookup, discovery::OnvifProbe::kLookupRetryMs);
    lookup_timer_running_ = true;
  }
}

void DiscoveryFlow::OnLookupTimer() {
  if (onvif_ && onvif_->has_pending()) TakeOnvif(onvif_->LookUpPending());
  if (!onvif_ || !onvif_->has_pending()) {
    view_.StopTimer(MainTimer::kOnvifLookup);
    lookup_timer_running_ = false;
  }
}

void DiscoveryFlow::TakeOnvif(const discovery::OnvifProbe::Received& received) {
  for (const std::string& note : received.notes) view_.AppendLine(note);
  for (const discovery::OnvifDevice& device : received.devices) {
    view_.AppendLine("ONVIF " + device.address + " " + device.mac);
    const int listed = list_.RowCount();
    list_.AddOnvifRow(device);
    if (list_.RowCount() > listed) settling_.OnNewDevice();
  }
  if (!received.devices.empty() && settled_) ShowCount();  // a late answer
}

}  // namespace ardvix::window
