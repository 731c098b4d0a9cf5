#include "discovery/device_finder.h"

#include <array>

#include "discovery/discovery_flow.h"
#include "discovery/mac_vendor.h"
#include "protocol/answer_datagram.h"
#include "protocol/command_datagram.h"
#include "ui/control_ids.h"

namespace ardvix::discovery {

DeviceFinder::DeviceFinder(platform::UdpSocketFactory& udp, platform::TimerService& timers,
                           OnvifProbe* onvif)
    : udp_(udp), timers_(timers), onvif_(onvif) {}

DeviceFinder::~DeviceFinder() {
  for (const auto id : timers_started_) timers_.CancelTimer(id);
}

void DeviceFinder::Start(std::string local_text, std::function<void(const FinderResult&)> done) {
  local_text_ = std::move(local_text);
  done_ = std::move(done);
  result_ = {};
  heard_.Clear();
  request_.assign(protocol::kFrameLength, 0);
  protocol::BuildFrame(request_, protocol::kCmdDiscover, {local_text_});
  socket_ = udp_.CreateUdpSocket();
  socket_->Open();
  socket_->SetBroadcast(1);
  socket_->SetReadableCallback([this] { OnReadable(); });
  running_ = true;
  first_answer_seen_ = copies_done_ = pause_done_ = lookup_pending_ = false;
  if (onvif_) onvif_->Start([this] { OnProbeReadable(); });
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
  if (onvif_) onvif_->SendCopy();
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
    FinishWhenDone();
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
  Add({protocol::ParseAnnouncement(buffer, r.source_address),
       r.interface_index,
       kFoundByAnnouncement,
       {}});
  AnswerSeen();
}

void DeviceFinder::AnswerSeen() {
  if (first_answer_seen_) return;
  first_answer_seen_ = true;
  // The window's pause after the first answer: the answers of a large segment come in.
  timers_started_.push_back(timers_.StartTimer(kFirstAnnouncementPauseMs, [this] {
    pause_done_ = true;
    FinishWhenDone();
  }));
}

void DeviceFinder::Add(FoundDevice found) {
  heard_.Note(found.record.macAddress, found.record.ipAddress);
  const std::string key = MacKey(found.record.macAddress);
  for (FoundDevice& d : result_.devices) {
    if (MacKey(d.record.macAddress) != key) continue;
    // The same device by the other protocol: an announced record wins over an ONVIF one.
    if ((d.found_by & found.found_by) == 0) {
      if (found.found_by == kFoundByAnnouncement) {
        d.record = found.record;
        d.interface_index = found.interface_index;
      }
      d.found_by |= found.found_by;
    }
    return;
  }
  result_.devices.push_back(std::move(found));
  settling_.OnNewDevice();
}

void DeviceFinder::OnProbeReadable() {
  if (!running_ || !onvif_) return;
  const OnvifProbe::Received received = onvif_->ReceiveOne();
  if (received.datagram) settling_.OnAnswer();
  TakeOnvif(received);
  if (received.matched) AnswerSeen();
  LookUpLater();
}

void DeviceFinder::TakeOnvif(const OnvifProbe::Received& received) {
  for (const std::string& note : received.notes) result_.notes.push_back(note);
  for (const OnvifDevice& device : received.devices) {
    FoundDevice found;
    found.record.ipAddress = device.address;
    found.record.macAddress = device.mac;
    found.record.id = OnvifLabel(device).raw();
    found.record.webPort = std::to_string(device.web_port);
    found.interface_index = device.interface_index;
    found.found_by = kFoundByOnvif;
    Add(std::move(found));
  }
}

void DeviceFinder::LookUpLater() {
  if (!onvif_ || !onvif_->has_pending() || lookup_pending_) return;
  lookup_pending_ = true;
  timers_started_.push_back(timers_.StartTimer(OnvifProbe::kLookupRetryMs, [this] {
    lookup_pending_ = false;
    if (!running_ || !onvif_) return;
    TakeOnvif(onvif_->LookUpPending());
    LookUpLater();
    FinishWhenDone();
  }));
}

void DeviceFinder::FinishWhenDone() {
  // The MACs still looked up are waited for: a bounded number of lookups each.
  if (pause_done_ && copies_done_ && !(onvif_ && onvif_->has_pending())) Finish();
}

void DeviceFinder::Finish() {
  if (!running_) return;
  running_ = false;
  socket_->Close();
  if (onvif_) onvif_->Close();
  for (FoundDevice& d : result_.devices)
    d.also_at = heard_.Others(d.record.macAddress, d.record.ipAddress);
  if (done_) done_(result_);
}

}  // namespace ardvix::discovery
