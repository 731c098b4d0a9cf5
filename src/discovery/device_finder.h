// Discovery without a window, for the command line: broadcasts "cryptomac" with the local
// address text (the bytes of IP Find), takes every announcement for this PC and merges the
// devices by MAC (device_merge.h). It ends when the answers are complete by evidence, not
// after the window's pause: a copy of the request goes out every kCopySpacingMs, and the
// find ends at a copy's turn once some device answered, at least kMinCopies copies went out,
// kMinMs have passed and the last kQuietTurns turns brought no new device (each copy asks
// every device again, so a device whose answer was lost is heard on a later one). Copies stop
// after kMaxCopies; nothing at all answering ends it after the window's 10 s; a segment
// that keeps bringing new devices ends it after kMaxMs.
//
// Given an interface (only_interface), the request leaves through that interface alone and
// only the answers that arrive on it count: discovery runs there.
//
// Given a WS-Discovery probe, it sends the probe beside each copy of the request and merges
// the ONVIF devices that answer (onvif_probe.h); it then also waits for the MACs it is still
// looking up (a bounded wait).
//
// A MAC that answers from more than one address stays one device, the first answer's, with
// the other addresses in also_at (heard_addresses.h): no change may be sent to it.
//
// Threads: the loop's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discovery/device_merge.h"
#include "discovery/found_by.h"
#include "discovery/heard_addresses.h"
#include "discovery/onvif_probe.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"
#include "protocol/device_record.h"

namespace ardvix::discovery {

struct FinderResult {
  std::vector<FoundDevice> devices;  // in the order they first answered
  int requests_sent = 0;             // copies that went out
  int answers = 0;                   // announcements for this PC, repeats included
  std::vector<std::string> notes;    // odd datagrams, for the log
};

class DeviceFinder {
 public:
  // onvif: the WS-Discovery probe, not owned; null for none.
  DeviceFinder(platform::UdpSocketFactory& udp, platform::TimerService& timers,
               OnvifProbe* onvif = nullptr);
  ~DeviceFinder();

  static constexpr uint32_t kCopySpacingMs = 250;
  static constexpr int kMinCopies = 3;
  static constexpr int kMaxCopies = 12;
  static constexpr int kQuietTurns = 3;
  static constexpr uint32_t kMinMs = 1000;
  static constexpr uint32_t kMaxMs = 20000;
  // Nothing answered: as long as the window waits for a first answer.
  static constexpr uint32_t kNothingAnsweredMs = 10000;

  // Starts a discovery; done runs once, from the loop, when it has ended. only_interface:
  // the PC's interface it runs on (0: every one).
  void Start(std::string local_text, std::function<void(const FinderResult&)> done,
             int only_interface = 0);
  bool running() const { return running_; }

 private:
  void SendCopy();
  // A copy's turn: ends the find when the evidence says so, else sends the next copy.
  void OnTurn();
  bool Complete() const;
  void OnReadable();
  void OnProbeReadable();
  void TakeOnvif(const OnvifProbe::Received& received);
  void LookUpLater();
  void Finish();
  void Add(FoundDevice found);

  platform::UdpSocketFactory& udp_;
  platform::TimerService& timers_;
  OnvifProbe* onvif_;
  std::unique_ptr<platform::UdpSocket> socket_;
  std::vector<uint8_t> request_;
  std::string local_text_;
  std::function<void(const FinderResult&)> done_;
  FinderResult result_;
  DeviceMerge merge_;
  bool lookup_pending_ = false;  // a lookup timer is running
  int only_interface_ = 0;
  int copies_sent_ = 0;
  int turns_ = 0;              // copy spacings since the start
  int turns_without_new_ = 0;  // since the last new device
  bool first_answer_seen_ = false;
  bool running_ = false;
  std::vector<platform::TimerService::TimerId> timers_started_;
};

}  // namespace ardvix::discovery
