// Discovery without a window, for the command line: broadcasts "cryptomac" with the local
// address text (the same bytes as IP Find, as many copies at the same spacing), takes every
// announcement for this PC from a distinct MAC, and ends once the answers have settled:
// the window's pause after the first answer has passed and, after the last copy, a whole
// spacing without an answer; or the window's 10 s when nothing answered.
//
// Given a WS-Discovery probe, it sends the probe beside each copy of the request and merges
// the ONVIF devices that answer into the list by MAC (onvif_probe.h); it then also waits for
// the MACs it is still looking up (a bounded wait).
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

#include "discovery/answer_settling.h"
#include "discovery/found_by.h"
#include "discovery/heard_addresses.h"
#include "discovery/onvif_probe.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"
#include "protocol/device_record.h"

namespace ardvix::discovery {

struct FoundDevice {
  protocol::DeviceRecord record;            // the announced texts, as the device sent them
  int interface_index = 0;                  // the PC's interface it answered on
  uint8_t found_by = kFoundByAnnouncement;  // FoundBy bits
  // The other addresses the same MAC answered from: more than one device answers with it.
  std::vector<std::string> also_at;
  // An ONVIF-only device: the record holds its address, MAC, name and hardware (in id, the
  // scopes' bytes, meant as UTF-8) and its XAddr's port (in webPort).
};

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

  // Starts a discovery; done runs once, from the loop, when it has ended.
  void Start(std::string local_text, std::function<void(const FinderResult&)> done);
  bool running() const { return running_; }

 private:
  void SendCopy();
  void WaitForSettling();
  void OnReadable();
  void OnProbeReadable();
  void TakeOnvif(const OnvifProbe::Received& received);
  void LookUpLater();
  void AnswerSeen();
  void FinishWhenDone();
  void Finish();
  void Add(FoundDevice found);

  platform::UdpSocketFactory& udp_;
  platform::TimerService& timers_;
  OnvifProbe* onvif_;
  bool lookup_pending_ = false;  // a lookup timer is running
  std::unique_ptr<platform::UdpSocket> socket_;
  std::vector<uint8_t> request_;
  std::string local_text_;
  std::function<void(const FinderResult&)> done_;
  FinderResult result_;
  HeardAddresses heard_;
  AnswerSettling settling_;
  int copies_left_ = 0;
  bool first_answer_seen_ = false;
  bool copies_done_ = false;
  bool pause_done_ = false;
  bool running_ = false;
  std::vector<platform::TimerService::TimerId> timers_started_;
};

}  // namespace ardvix::discovery
