#include "discovery/device_finder.h"

#include <array>

#include "discovery/discovery_flow.h"
#include "protocol/answer_datagram.h"
#include "protocol/command_datagram.h"
#include "ui/control_ids.h"

namespace ardvix::discovery {

DeviceFinder::DeviceFinder(platform::UdpSocketFactory& udp, platform::TimerService& timers)
    : udp_(udp), timers_(timers) {}

DeviceFinder::~DeviceFinder() {
  for (const auto id : timers_started_) timers_.CancelTimer(id);
}

void DeviceFinder::Start(std::string local_text, std::function<void(const FinderResult&)> done) {
  local_text_ = std::move(local_text);
  done_ = std::move(done);
  result_ = {};
  request_.assign(protocol::kFrameLength, 0);
  protocol::BuildFrame(request_, protocol::kCmdDiscover, {local_text_});
  socket_ = udp_.CreateUdpSocket();
  socket_->Open();
  socket_->SetBroadcast(1);
  socket_->SetReadableCallback([this] { OnReadable(); });
  running_ = true;
  first_answer_seen_ = copies_done_ = pause_done_ = false;
  copies_left_ = kDiscoveryRequests;
  // Nothing at all: the window's discovery timer ends it.
  timers_started_.push_back(timers_.StartTimer(ui::TIMER_DISCOVERY_MS, [this] {
    if (!first_answer_seen_) Finish();
  }));
  SendCopy();
}

void DeviceFinder::SendCopy() {
  if (!running_) return;
  if (socket_->SendTo(request_, protocol::kBroadcastAddress, protocol::DEVICE_PORT) >= 0)
    ++result_.requests_sent;
  if (--copies_left_ > 0) {
    timers_started_.push_back(timers_.StartTimer(kDiscoveryRepeatMs, [this] { SendCopy(); }));
  } else {
    settling_.Reset();
    WaitForSettling();
  }
}

void DeviceFinder::WaitForSettling() {
  timers_started_.push_back(timers_.StartTimer(kDiscoveryRepeatMs, [this] {
    if (!running_) return;
    if (!settling_.OnPeriodEnd()) return WaitForSettling();
    copies_done_ = true;
    if (pause_done_) Finish();
  }));
}

void DeviceFinder::OnReadable() {
  if (!running_) return;
  std::array<uint8_t, protocol::kFrameLength> buffer{};
  const platform::ReceiveResult r = socket_->Receive(buffer);
  settling_.OnAnswer();
  if (!r.ok()) {
    if (r.error == platform::ReceiveError::kTruncated)
      result_.notes.push_back("An oversize datagram from " + r.source_address + " was dropped.");
    return;
  }
  if (!protocol::MatchAnswer(buffer, local_text_, {protocol::kCodeAnnouncement})) {
    result_.notes.push_back("A datagram from " + r.source_address +
                            " was not an announcement for this PC.");
    return;
  }
  ++result_.answers;
  FoundDevice found{protocol::ParseAnnouncement(buffer, r.source_address), r.interface_index};
  bool known = false;
  for (const FoundDevice& d : result_.devices)
    known |= d.record.macAddress == found.record.macAddress;
  if (!known) result_.devices.push_back(std::move(found));
  if (!first_answer_seen_) {
    first_answer_seen_ = true;
    // The window's pause after the first answer: the answers of a large segment come in.
    timers_started_.push_back(timers_.StartTimer(kFirstAnnouncementPauseMs, [this] {
      pause_done_ = true;
      if (copies_done_) Finish();
    }));
  }
}

void DeviceFinder::Finish() {
  if (!running_) return;
  running_ = false;
  socket_->Close();
  if (done_) done_(result_);
}

}  // namespace ardvix::discovery
