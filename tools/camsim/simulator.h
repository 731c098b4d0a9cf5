// The event loop of camsim: receives requests, lets the devices respond, sends answers
// (at once or after a device's delay), applies new settings, and logs all of it.
#pragma once

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device.h"
#include "loss.h"
#include "responder.h"
#include "traffic_log.h"
#include "udp_endpoint.h"

namespace camsim {

class Simulator {
 public:
  using Clock = std::chrono::steady_clock;

  // seed chooses which datagrams the devices' loss shares drop (device.h).
  // onvif: the WS-Discovery socket (port 3702, joined to 239.255.255.250); null for none.
  Simulator(std::vector<Device> devices, UdpEndpoint& endpoint, TrafficLog& log, uint64_t seed = 1,
            UdpEndpoint* onvif = nullptr);

  // Runs until *stop becomes nonzero or the deadline passes.
  void Run(const volatile std::sig_atomic_t* stop, std::optional<Clock::time_point> deadline);

 private:
  struct Scheduled {
    Reply reply;
    uint32_t destination_ip;
    uint16_t destination_port;
    bool onvif;  // a WS-Discovery answer, sent on port 3702
  };

  void HandleRequest(const Request& request, size_t real_length, bool onvif);
  // Takes what waits on one endpoint, at most a wake-up's worth.
  void Drain(UdpEndpoint& endpoint, bool onvif);
  void Dispatch(std::vector<Scheduled>& due);
  // The address an answer leaves from: the device's own, or its ONVIF profile's reply_from.
  uint32_t SourceOf(const Scheduled& item) const;
  void ApplySettings(Device& device, const SettingsChange& change);
  int MillisecondsUntilNextEvent(std::optional<Clock::time_point> deadline) const;

  std::vector<Device> devices_;
  UdpEndpoint& endpoint_;
  UdpEndpoint* onvif_;
  TrafficLog& log_;
  std::optional<std::string> move_refusal_;
  std::multimap<Clock::time_point, Scheduled> later_;
  Loss loss_;
};

}  // namespace camsim
