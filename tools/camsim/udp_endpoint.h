// The one UDP socket that all simulated devices share: bound to 0.0.0.0:7005 so that it
// receives broadcasts (a socket bound to a device's own address would not), reading each
// datagram's destination address with IP_PKTINFO and sending every answer from the
// answering device's address by setting ipi_spec_dst. One socket serves any number of
// devices, which keeps a 1000-device burst to one send loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "responder.h"

namespace camsim {

class UdpEndpoint {
 public:
  UdpEndpoint() = default;
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  // Binds 0.0.0.0:port; on failure returns a message for the operator.
  std::optional<std::string> Open(uint16_t port);
  int fd() const { return fd_; }

  // Receives one waiting datagram without blocking; nullopt when none is waiting or the
  // receive failed. truncated_length is the datagram's real length when it exceeded the
  // buffer, else 0.
  std::optional<Request> Receive(size_t& truncated_length);

  // The segment's interface (its index; 0: none named). Other links of the namespace (the
  // macvlan links of ONVIF devices) see every broadcast and multicast of the segment again:
  // a datagram arriving on one of them counts only when it is addressed to an address that
  // link holds.
  void SetSegmentInterface(int interface_index) { segment_ = interface_index; }

  // Joins the multicast group (host order) on the named interfaces (empty: on every up,
  // multicast-capable, non-loopback interface), and keeps the socket's own multicast from
  // looping back. Returns a message for the operator on failure.
  std::optional<std::string> JoinGroup(uint32_t group, const std::vector<std::string>& interfaces);

  // Sends from source_ip (host order), out of the interface that holds that address (so a
  // device on an interface of its own, with a MAC of its own, answers from that MAC);
  // returns 0 or the errno of the failure.
  int Send(uint32_t source_ip, uint32_t destination_ip, uint16_t destination_port,
           std::span<const uint8_t> datagram);

 private:
  std::optional<Request> ReceiveOne(size_t& truncated_length, int& arrival);
  // The index of the interface holding the address; 0 when none does.
  int InterfaceHolding(uint32_t address);

  int fd_ = -1;
  int segment_ = 0;
  std::map<uint32_t, int> interface_of_;  // address -> interface index, refreshed on a miss
  std::chrono::steady_clock::time_point refreshed_{};
};

}  // namespace camsim
