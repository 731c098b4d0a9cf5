/*
 * Runs the event loop that connects the sockets to the pure responders. Run polls the device
 * socket and the optional WS-Discovery socket. Drain hands each datagram to HandleRequest, which
 * asks Respond or RespondToProbe and applies loss on hearing. It sends replies without delay at
 * once and parks delayed ones in later_, keyed by due time. Dispatch sends due replies, draws loss
 * per copy, logs, then applies settings through ApplySettings, which moves an address only when
 * the device's fault, the host and the new address allow it. loss_ and later_ are shared across
 * calls, so the order of draws decides which datagrams are dropped.
 */
#include "simulator.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "address_mover.h"
#include "ipv4_text.h"
#include "onvif_responder.h"

namespace camsim {
namespace {

// Caps one wake-up's work so that signals and delayed answers are never starved.
constexpr int kMaxDatagramsPerWake = 4096;
// This is the longest poll wait when nothing is scheduled. Earlier replies and the deadline
// shorten it.
constexpr int kIdleWakeMs = 500;

}  // namespace

// move_refusal_ is computed once. When it holds a reason, every later address move is refused with
// that text.
Simulator::Simulator(std::vector<Device> devices, UdpEndpoint& endpoint, TrafficLog& log,
                     uint64_t seed, UdpEndpoint* onvif)
    : devices_(std::move(devices)),
      endpoint_(endpoint),
      onvif_(onvif),
      log_(log),
      move_refusal_(AddressMoveRefusal()),
      loss_(seed) {}

void Simulator::Run(const volatile std::sig_atomic_t* stop,
                    std::optional<Clock::time_point> deadline) {
  while (*stop == 0 && (!deadline || Clock::now() < *deadline)) {
    // With no ONVIF socket, the second entry is unused: nfds is 1 and its fd is -1.
    pollfd watched[2] = {{endpoint_.fd(), POLLIN, 0}, {onvif_ ? onvif_->fd() : -1, POLLIN, 0}};
    const int ready = poll(watched, onvif_ ? 2 : 1, MillisecondsUntilNextEvent(deadline));
    // EINTR from SIGTERM or SIGINT is not a failure, so the loop goes round and sees the stop
    // flag.
    if (ready < 0 && errno != EINTR) {
      log_.Note(std::string("poll failed: ") + std::strerror(errno));
      break;
    }
    if (ready > 0) {
      if ((watched[0].revents & POLLIN) != 0) Drain(endpoint_, false);
      if (onvif_ && (watched[1].revents & POLLIN) != 0) Drain(*onvif_, true);
    }
    std::vector<Scheduled> due;
    const auto now = Clock::now();
    // The earliest due time sits at begin(), so this takes every reply whose time has come,
    // including several due at the same instant.
    while (!later_.empty() && later_.begin()->first <= now) {
      due.push_back(std::move(later_.begin()->second));
      later_.erase(later_.begin());
    }
    Dispatch(due);
    log_.Flush();
  }
  log_.Note(*stop != 0 ? "stopping on signal" : "stopping: --max-seconds reached");
  log_.Flush();
}

uint32_t Simulator::SourceOf(const Scheduled& item) const {
  const Device& device = devices_[item.reply.device];
  // reply_from is used only for replies on the ONVIF socket. Device-protocol answers always come
  // from the device's own address.
  if (item.onvif && device.onvif && device.onvif->reply_from) return *device.onvif->reply_from;
  return device.ip;
}

void Simulator::Drain(UdpEndpoint& endpoint, bool onvif) {
  for (int i = 0; i < kMaxDatagramsPerWake; ++i) {
    size_t truncated_length = 0;
    const auto request = endpoint.Receive(truncated_length);
    if (!request) break;
    // A nonzero truncated_length means the datagram was cut on receipt, so the log gets the real
    // length, not the stored one.
    HandleRequest(*request, truncated_length != 0 ? truncated_length : request->datagram.size(),
                  onvif);
  }
}

int Simulator::MillisecondsUntilNextEvent(std::optional<Clock::time_point> deadline) const {
  auto next = Clock::now() + std::chrono::milliseconds(kIdleWakeMs);
  if (!later_.empty()) next = std::min(next, later_.begin()->first);
  if (deadline) next = std::min(next, *deadline);
  // Rounding up means poll never returns before the next event. For example, 0.3 ms waits 1 ms,
  // and a time already past gives 0.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
  return static_cast<int>(std::max<long long>(wait, 0));
}

void Simulator::HandleRequest(const Request& request, size_t real_length, bool onvif) {
  log_.Received(request.source_ip, request.source_port, request.destination_ip, request.datagram,
                real_length, onvif ? 3702 : 7005);
  // The hears callback fills this during Respond. The names are logged only after all replies are
  // built.
  std::vector<std::string> deaf;
  const auto hears = [&](size_t device) {
    // Each reached device draws from its own heard counter. A device with no loss setting uses
    // share 0, which draws nothing.
    if (!loss_.Drops(device, devices_[device].faults.loss.value_or(0), Loss::Direction::kHeard)) {
      return true;
    }
    deaf.push_back(devices_[device].mac);
    return false;
  };
  std::vector<Scheduled> now;
  for (Reply& reply :
       onvif ? RespondToProbe(devices_, request, hears) : Respond(devices_, request, hears)) {
    // The answer goes back to the request's source address and port.
    Scheduled scheduled{std::move(reply), request.source_ip, request.source_port, onvif};
    if (scheduled.reply.delay_ms > 0) {
      const auto due = Clock::now() + std::chrono::milliseconds(scheduled.reply.delay_ms);
      // Delayed replies wait in later_ and are sent by a later turn of Run, not here.
      later_.emplace(due, std::move(scheduled));
    } else {
      now.push_back(std::move(scheduled));
    }
  }
  for (const std::string& mac : deaf) log_.Note(mac + " lost the request (loss)");
  // The request is on file before its answer leaves: a harness that sees the answer and then
  // reads the log finds the request there.
  log_.Flush();
  Dispatch(now);
}

void Simulator::Dispatch(std::vector<Scheduled>& due) {
  // Send everything first and log afterwards, so a burst leaves as fast as the socket allows.
  // A copy that the device's lossy link drops is never sent; kLost stands for it.
  constexpr int kLost = -1;
  // There is one entry per copy attempted, in the same order the logging loop walks. Both loops
  // skip empty datagrams alike, so next_error stays in step.
  std::vector<int> errors;
  const auto started = Clock::now();
  for (const Scheduled& item : due) {
    const Device& device = devices_[item.reply.device];
    for (int copy = 0; copy < item.reply.copies && !item.reply.datagram.empty(); ++copy) {
      // Each copy gets its own sent draw, so one duplicate can be lost while another leaves.
      if (loss_.Drops(item.reply.device, device.faults.loss.value_or(0), Loss::Direction::kSent)) {
        errors.push_back(kLost);
        continue;
      }
      UdpEndpoint& endpoint = item.onvif && onvif_ ? *onvif_ : endpoint_;
      errors.push_back(endpoint.Send(SourceOf(item), item.destination_ip, item.destination_port,
                                     item.reply.datagram));
    }
  }
  const auto sent = std::count_if(errors.begin(), errors.end(), [](int e) { return e != kLost; });
  // The burst note appears only when at least two copies actually went out; lost copies do not
  // count.
  if (sent > 1) {
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    log_.Note("burst of " + std::to_string(sent) + " answers sent in " +
              std::to_string(took.count()) + " us");
  }
  size_t next_error = 0;
  for (const Scheduled& item : due) {
    Device& device = devices_[item.reply.device];
    // A reply with nothing to send is logged by its note alone, yet its settings change is still
    // applied below.
    if (item.reply.datagram.empty()) {
      log_.Note(device.mac + " " + item.reply.note);
    }
    for (int copy = 0; copy < item.reply.copies && !item.reply.datagram.empty(); ++copy) {
      const int error = errors[next_error++];
      if (error == kLost) {
        log_.Note(device.mac + " answer lost (loss): " + item.reply.note);
      } else if (error != 0) {
        log_.Note("send from " + FormatIpv4(device.ip) + " failed: " + std::strerror(error));
      } else {
        log_.Sent(SourceOf(item), item.destination_ip, item.destination_port, device.mac,
                  item.reply.note, item.reply.datagram, item.onvif ? 3702 : 7005);
      }
    }
    // Settings change only after the answer has been sent, so the answer still leaves from the old
    // address.
    if (item.reply.change) ApplySettings(device, *item.reply.change);
  }
}

void Simulator::ApplySettings(Device& device, const SettingsChange& change) {
  bool moved = false;
  // A change to the address the device already has attempts no move. moved stays false, and ip is
  // unchanged anyway.
  if (change.address && *change.address != device.ip) {
    const std::string from = FormatIpv4(device.ip);
    const std::string to = FormatIpv4(*change.address);
    if (!device.faults.move_address) {
      log_.Note(device.mac + " keeps " + from + " (no move-address); new settings recorded");
    } else if (move_refusal_) {
      log_.Note(device.mac + " does not move to " + to + ": " + *move_refusal_);
    } else if (!IsAssignableUnicast(*change.address)) {
      log_.Note(device.mac + " refuses " + to + ": not a unicast host address");
    } else {
      // This tells MoveAddress whether another device also holds the old address.
      const bool shared = std::count_if(devices_.begin(), devices_.end(),
                                        [&](const Device& d) { return d.ip == device.ip; }) > 1;
      const std::string problem = MoveAddress(device.ip, *change.address, shared);
      moved = problem.empty();
      log_.Note(device.mac +
                (moved ? " moved " + from + " -> " + to : " did not move: " + problem));
    }
  }
  // This is reached on every path, so gateway, mask and boot_proto are recorded even when the move
  // was refused or failed.
  ApplyChange(device, change, moved);
}

}  // namespace camsim
