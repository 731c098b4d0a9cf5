/*
 * Sends one request frame repeatedly and waits for the first acceptable answer or the deadline.
 * Start resets everything, opens a fresh socket and arms two timers: one deadline from the first
 * copy and a chain of resend timers. OnReadable filters datagrams by source and passes the rest to
 * the caller's judge. An accepted answer or the deadline calls Stop before its callback, so the
 * callback may start the exchange again.
 */
#include "exchange/request_exchange.h"

#include <algorithm>
#include <array>

#include "protocol/command_datagram.h"
#include "protocol/failed_receive.h"

namespace ardvix::exchange {

RequestExchange::RequestExchange(platform::UdpSocketFactory& udp, platform::TimerService& timers)
    : udp_(udp), timers_(timers) {}

RequestExchange::~RequestExchange() { Stop(); }

void RequestExchange::Start(std::vector<uint8_t> frame, int interface_index,
                            std::vector<std::string> sources, RetryPolicy policy, Judge judge,
                            std::string receive_error, Callbacks callbacks) {
  // Closes the previous socket and cancels its timers, so nothing of an earlier exchange can call
  // back into this one.
  Stop();
  frame_ = std::move(frame);
  interface_index_ = interface_index;
  sources_ = std::move(sources);
  policy_ = policy;
  judge_ = std::move(judge);
  receive_error_ = std::move(receive_error);
  callbacks_ = std::move(callbacks);
  copies_tried_ = 0;
  copies_sent_ = 0;
  active_ = true;
  // A socket of its own for each exchange: an answer to an earlier request never reaches it.
  socket_ = udp_.CreateUdpSocket();
  socket_->Open();
  socket_->SetBroadcast(1);
  socket_->SetReadableCallback([this] { OnReadable(); });
  deadline_timer_ = timers_.StartTimer(policy_.deadline_ms, [this] {
    // Cleared first, so that Stop inside Expire does not cancel a timer that has already fired.
    deadline_timer_ = 0;
    Expire();
  });
  // The first copy goes out at once; the deadline counts from here.
  SendCopy();
}

void RequestExchange::Stop() {
  active_ = false;
  if (resend_timer_ != 0) timers_.CancelTimer(resend_timer_);
  if (deadline_timer_ != 0) timers_.CancelTimer(deadline_timer_);
  resend_timer_ = deadline_timer_ = 0;
  // Closing from inside the socket's own callback is safe; the object stays until the next
  // Start or the destructor.
  if (socket_) socket_->Close();
}

void RequestExchange::SendCopy() {
  // copies_tried_ counts every attempt and drives the resends; copies_sent_ counts only sends that
  // succeeded. With 5 copies and 2 failed sends, tried is 5 and sent is 3.
  ++copies_tried_;
  // A failed send is not an error of its own: it shows as a copy without an answer (and a
  // note, since the device's interface may have gone).
  if (socket_->SendToInterface(frame_, protocol::kBroadcastAddress, protocol::DEVICE_PORT,
                               interface_index_) >= 0) {
    ++copies_sent_;
  } else if (callbacks_.note) {
    callbacks_.note("The request could not be sent out of the interface the device answered on.");
  }
  // With the defaults of 5 copies 1000 ms apart, copies go at 0, 1, 2, 3 and 4 s. The confirm
  // deadline of 5000 ms ends the wait 1 s after the last copy; the request deadline of 8000 ms
  // ends it 4 s after.
  if (copies_tried_ < policy_.copies) {
    resend_timer_ = timers_.StartTimer(policy_.interval_ms, [this] {
      resend_timer_ = 0;
      if (callbacks_.note) {
        callbacks_.note("No answer yet: the request goes out again (copy " +
                        std::to_string(copies_tried_ + 1) + " of " +
                        std::to_string(policy_.copies) + ").");
      }
      if (active_) SendCopy();
    });
  }
}

void RequestExchange::Expire() {
  if (!active_) return;
  const int sent = copies_sent_;
  Stop();
  // Stop has already run, so the callback sees an inactive exchange and may Start another.
  if (callbacks_.expired) callbacks_.expired(sent);
}

void RequestExchange::OnReadable() {
  if (!active_) return;
  // Sized to one frame; a longer datagram comes back as kTruncated and is only noted.
  std::array<uint8_t, protocol::kFrameLength> buffer{};
  const platform::ReceiveResult r = socket_->Receive(buffer);
  std::string note;
  if (!r.ok()) {
    // Nothing to read is not worth a note.
    if (r.error == platform::ReceiveError::kWouldBlock) return;
    note = r.error == platform::ReceiveError::kTruncated
               ? std::string(protocol::kTooLargeMessage) + " (from " + r.source_address + ")"
               : protocol::FormatErrorMessage(receive_error_, r.error_code);
    if (callbacks_.note) callbacks_.note(note);
    return;
  }
  // The request is broadcast, so anything not from a listed source is noted and skipped before the
  // judge sees it.
  if (std::find(sources_.begin(), sources_.end(), r.source_address) == sources_.end()) {
    if (callbacks_.note) {
      callbacks_.note("A datagram from " + r.source_address +
                      ", not from the device, counted for nothing.");
    }
    return;
  }
  const std::span<const uint8_t> datagram(buffer.data(), static_cast<size_t>(r.bytes));
  switch (judge_(datagram, note)) {
    case Verdict::kTake: {
      // Copied out of the local buffer before Stop, since the answer outlives this call.
      std::vector<uint8_t> answer(datagram.begin(), datagram.end());
      const int sent = copies_sent_;
      Stop();
      if (callbacks_.answered) callbacks_.answered(std::move(answer), sent);
      return;
    }
    case Verdict::kForeign:
      // A foreign answer leaves the timers running: the wait goes on.
      if (callbacks_.foreign) callbacks_.foreign();
      return;
    case Verdict::kIgnore:
      if (!note.empty() && callbacks_.note) callbacks_.note(note);
      return;
  }
}

}  // namespace ardvix::exchange
