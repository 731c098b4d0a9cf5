// Address-conflict probes on Linux: a link-layer (AF_PACKET) socket bound to one interface,
// with a socket filter that lets through only ARP packets whose sender address is the
// probed one, so that a busy segment cannot fill the socket's queue during a probe.
#pragma once

#include "platform/arp_probe.h"

namespace ardvix::platform {

class PosixArpProbeFactory : public ArpProbeFactory {
 public:
  // Fails with EPERM without CAP_NET_RAW, and with EPROTONOSUPPORT on an interface that is
  // not Ethernet-like (6-byte hardware addresses).
  ArpProbeOpenResult Open(int interface_index, uint32_t address) override;
};

}  // namespace ardvix::platform
