// The WS-Discovery side of IP Find: a Probe for NetworkVideoTransmitter devices sent to
// 239.255.255.250:3702 out of every interface the announcement request leaves on, from a
// socket of its own, and the ProbeMatches that come back to it. One press has one MessageID;
// its copies repeat the same bytes, and only ProbeMatches that relate to that MessageID count.
//
// A match stands for the host that sent it: it counts only when one of its XAddrs names the
// answer's source address, and that address is a host on the segment; anything else (an
// XAddr naming a router, a broadcast or multicast address) is dropped with a log line.
// A device is listed by its MAC address, which WS-Discovery does not carry: it is read from
// the PC's neighbour table for that address. The device's answer usually leaves an entry
// there (it resolved the PC's address, and the kernel learnt its own in passing); when
// there is none yet, the probe is sent once more straight to the device's address, out of
// the interface it answered on and once per press, which makes the system resolve it (its
// own resolution asks again while the device is silent), and the table is read again a few
// times before the device is given up with a log line.
//
// Every datagram on the socket is outside input: anything odd (another probe's answer, a
// malformed, truncated or oversize one) costs a note for the log and nothing else.
//
// Threads: the UI (or command loop) thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host_info.h"
#include "platform/neighbour_table.h"
#include "platform/udp_socket.h"
#include "protocol/device_text.h"

namespace ardvix::discovery {

// A device found by WS-Discovery.
struct OnvifDevice {
  std::string address;            // dotted quad: the address it answered from, named in its XAddrs
  std::string mac;                // "00:1A:2B:3C:4D:5E", from the neighbour table
  protocol::DeviceText name;      // the "name" scope; empty when it has none
  protocol::DeviceText hardware;  // the "hardware" scope; empty when it has none
  uint16_t web_port = 80;         // the port of the XAddr naming that address
  int interface_index = 0;        // the PC's interface it answered on; 0: not known
};

// What a device shows in the list's ID cell: its name and, in brackets, its hardware.
protocol::DeviceText OnvifLabel(const OnvifDevice& device);

class OnvifProbe {
 public:
  // Reads of the neighbour table for a device without an entry, kLookupRetryMs apart.
  static constexpr int kMaxLookups = 5;
  static constexpr int kLookupRetryMs = 300;
  // Devices waiting for their MAC at most; more answers are noted and dropped.
  static constexpr size_t kMaxPending = 4096;

  // Not owned; they outlive the probe.
  OnvifProbe(platform::UdpSocketFactory& udp, platform::HostInfo& host,
             platform::NeighbourTable& neighbours);
  ~OnvifProbe();
  OnvifProbe(const OnvifProbe&) = delete;
  OnvifProbe& operator=(const OnvifProbe&) = delete;

  // A new press: a new socket and a fresh MessageID; what the last press found or waited
  // for is forgotten. on_readable runs while a datagram waits (see UdpSocket).
  void Start(std::function<void()> on_readable);
  // One copy of this press's probe. False when the socket is closed or nothing left.
  bool SendCopy();
  void Close();
  bool is_open() const;
  const std::string& message_id() const { return message_id_; }

  struct Received {
    bool datagram = false;             // something was read (an answer for the settling)
    bool matched = false;              // a ProbeMatches of this press
    std::vector<OnvifDevice> devices;  // devices found now, with their MAC
    std::vector<std::string> notes;    // for the log
  };
  // Reads one datagram.
  Received ReceiveOne();
  // Reads the neighbour table again for the devices still without a MAC.
  Received LookUpPending();
  bool has_pending() const { return !pending_.empty(); }
  // The list was emptied: the devices found so far are listed again when they answer.
  void ForgetFound() { found_.clear(); }

 private:
  struct Pending {
    OnvifDevice device;
    int lookups = 0;
  };
  // The MAC of the address on the interface, when the table holds an Ethernet address.
  std::optional<std::string> MacOf(uint32_t address, int interface_index);
  // The probe once more, straight to a device without a neighbour entry, out of the
  // interface it answered on; at most once per address and press.
  void SendDirected(const OnvifDevice& device);

  platform::UdpSocketFactory& udp_;
  platform::HostInfo& host_;
  platform::NeighbourTable& neighbours_;
  std::unique_ptr<platform::UdpSocket> socket_;
  std::string message_id_;
  std::string probe_;
  std::vector<platform::InterfaceInfo> interfaces_;  // as they were at the press
  std::map<std::string, Pending> pending_;           // by address
  std::set<std::string> found_;                      // addresses listed this press
  std::set<std::string> directed_;                   // addresses sent the directed probe
};

}  // namespace ardvix::discovery
