/*
 * Runs a discovery without a window, driven by a timer. Start resets the result and the merge,
 * builds the request frame once, opens a broadcast socket and sends the first copy. Every
 * kCopySpacingMs, OnTurn checks Complete and either finishes or sends another copy and re-arms
 * itself. OnReadable and OnProbeReadable feed announcements and ONVIF answers through Add into
 * merge_, and each new MAC resets turns_without_new_. Finish closes the sockets, takes the merged
 * devices and calls done_.
 */
#include "discovery/device_finder.h"

#include <array>

#include "discovery/mac_vendor.h"
#include "protocol/answer_datagram.h"
#include "protocol/command_datagram.h"

namespace ardvix::discovery {

DeviceFinder::DeviceFinder(platform::UdpSocketFactory& udp, platform::TimerService& timers,
                           OnvifProbe* onvif)
    : udp_(udp), timers_(timers), onvif_(onvif) {}

DeviceFinder::~DeviceFinder() {
  // Cancels every timer id ever recorded, including ones that already fired, since the list is
  // never pruned.
  for (const auto id : timers_started_) timers_.CancelTimer(id);
}

void DeviceFinder::Start(std::string local_text, std::function<void(const FinderResult&)> done,
                         int only_interface) {
  local_text_ = std::move(local_text);
  done_ = std::move(done);
  only_interface_ = only_interface;
  result_ = {};
  merge_.Clear();
  request_.assign(protocol::kFrameLength, 0);
  protocol::BuildFrame(request_, protocol::kCmdDiscover, {local_text_});
  socket_ = udp_.CreateUdpSocket();
  socket_->Open();
  socket_->SetBroadcast(1);
  socket_->SetReadableCallback([this] { OnReadable(); });
  running_ = true;
  first_answer_seen_ = false;
  copies_sent_ = turns_ = turns_without_new_ = 0;
  if (onvif_) onvif_->Start([this] { OnProbeReadable(); });
  SendCopy();
  timers_started_.push_back(timers_.StartTimer(kCopySpacingMs, [this] { OnTurn(); }));
}

void DeviceFinder::SendCopy() {
  const int sent =
      only_interface_ == 0
          ? socket_->SendTo(request_, protocol::kBroadcastAddress, protocol::DEVICE_PORT)
          : socket_->SendToInterface(request_, protocol::kBroadcastAddress, protocol::DEVICE_PORT,
                                     only_interface_);
  // A failed send (negative count) is left out of requests_sent but still advances copies_sent_,
  // so the copy limits move on even when nothing leaves.
  if (sent >= 0) ++result_.requests_sent;
  if (onvif_) onvif_->SendCopy();
  ++copies_sent_;
}

bool DeviceFinder::Complete() const {
  // Time is counted in turns, not read from a clock: 4 turns are 4 × 250 = 1000 ms, the earliest
  // that kMinMs allows.
  const uint32_t elapsed = static_cast<uint32_t>(turns_) * kCopySpacingMs;
  if (elapsed >= kMaxMs) return true;
  if (!first_answer_seen_) return elapsed >= kNothingAnsweredMs;
  // The MACs of ONVIF devices still looked up are waited for: a bounded number of lookups.
  if (onvif_ && onvif_->has_pending()) return false;
  // If the last new device arrives between turns 2 and 3, turns 3, 4 and 5 raise
  // turns_without_new_ to 3, and the find ends at turn 5, after 1250 ms and 5 copies.
  return copies_sent_ >= kMinCopies && elapsed >= kMinMs && turns_without_new_ >= kQuietTurns;
}

void DeviceFinder::OnTurn() {
  if (!running_) return;
  ++turns_;
  ++turns_without_new_;
  // Complete is checked before sending, so the turn that ends the find sends no copy and arms no
  // timer.
  if (Complete()) return Finish();
  // After kMaxCopies the turns go on only to re-check Complete until one of its limits is reached.
  if (copies_sent_ < kMaxCopies) SendCopy();
  timers_started_.push_back(timers_.StartTimer(kCopySpacingMs, [this] { OnTurn(); }));
}

void DeviceFinder::OnReadable() {
  if (!running_) return;
  // Sized to exactly one frame; a larger datagram comes back as kTruncated and is only noted.
  std::array<uint8_t, protocol::kFrameLength> buffer{};
  const platform::ReceiveResult r = socket_->Receive(buffer);
  if (!r.ok()) {
    if (r.error == platform::ReceiveError::kTruncated)
      result_.notes.push_back("An oversize datagram from " + r.source_address + " was dropped.");
    return;
  }
  // Only announcements addressed to this PC's local text count. Anything else is noted, does not
  // mark a first answer and does not count in answers.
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
}

void DeviceFinder::Add(FoundDevice found) {
  // With an interface chosen, an answer from another interface is dropped before it can mark the
  // first answer or reset the quiet turns.
  if (only_interface_ != 0 && found.interface_index != only_interface_) return;
  first_answer_seen_ = true;
  // Only a MAC never seen before resets the quiet count; a repeat, a new address or the other
  // protocol's answer for a listed MAC does not.
  if (merge_.Add(std::move(found)).change == DeviceMerge::Change::kNew) turns_without_new_ = 0;
}

void DeviceFinder::OnProbeReadable() {
  if (!running_ || !onvif_) return;
  const OnvifProbe::Received received = onvif_->ReceiveOne();
  TakeOnvif(received);
  // A device whose MAC is still looked up has answered: the find waits for the lookup.
  if (received.matched) first_answer_seen_ = true;
  LookUpLater();
}

void DeviceFinder::TakeOnvif(const OnvifProbe::Received& received) {
  for (const std::string& note : received.notes) result_.notes.push_back(note);
  for (const OnvifDevice& device : received.devices) {
    FoundDevice found;
    found.record.ipAddress = device.address;
    found.record.macAddress = device.mac;
    // The label's raw bytes go in the ID here, whereas DeviceList converts the display text to
    // CP949.
    found.record.id = OnvifLabel(device).raw();
    found.record.webPort = std::to_string(device.web_port);
    found.interface_index = device.interface_index;
    found.found_by = kFoundByOnvif;
    Add(std::move(found));
  }
}

void DeviceFinder::LookUpLater() {
  // lookup_pending_ keeps at most one lookup timer armed; the callback clears it before calling
  // LookUpLater again, so lookups repeat every kLookupRetryMs while any are pending and the find
  // runs.
  if (!onvif_ || !onvif_->has_pending() || lookup_pending_) return;
  lookup_pending_ = true;
  timers_started_.push_back(timers_.StartTimer(OnvifProbe::kLookupRetryMs, [this] {
    lookup_pending_ = false;
    if (!running_ || !onvif_) return;
    TakeOnvif(onvif_->LookUpPending());
    LookUpLater();
  }));
}

void DeviceFinder::Finish() {
  // running_ is cleared first, so later turns and readable callbacks return early and done_ runs
  // once per Start.
  if (!running_) return;
  running_ = false;
  socket_->Close();
  if (onvif_) onvif_->Close();
  result_.devices = merge_.Result();
  if (done_) done_(result_);
}

}  // namespace ardvix::discovery
