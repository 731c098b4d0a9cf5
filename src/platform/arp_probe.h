// Address-conflict probes: ARP requests that ask, on one interface's link, whether any host
// holds an IPv4 address, in the manner of RFC 5227 (sender address 0.0.0.0, target hardware
// address zero). A host that holds the address answers such a probe whatever its own routes,
// its reverse-path filter or its firewall for ICMP say, and the probe leaves no entry in any
// host's ARP cache. Sending one needs a link-layer socket (root or CAP_NET_RAW).
//
// Threads: a probe is opened, used and closed on one thread (the ping worker's).
#pragma once

#include <cstdint>
#include <memory>

namespace ardvix::platform {

class ArpProbe {
 public:
  virtual ~ArpProbe() = default;  // closes the socket
  // Broadcasts one probe for the address on the interface; false when it could not be sent.
  virtual bool Send() = 0;
  // Reads, without blocking, what arrived since the probe was opened; true once any ARP
  // packet from another station gave the address as its sender address (an answer to our
  // probe, or the holder's own requests and announcements).
  virtual bool Answered() = 0;
};

struct ArpProbeOpenResult {
  std::unique_ptr<ArpProbe> probe;  // null on failure
  int error_code = 0;               // errno when probe is null (EPERM: no privilege)
};

class ArpProbeFactory {
 public:
  virtual ~ArpProbeFactory() = default;
  // A probe for address (host byte order) on the interface of interface_index (> 0).
  virtual ArpProbeOpenResult Open(int interface_index, uint32_t address) = 0;
};

}  // namespace ardvix::platform
