// The kernel's IPv4 neighbour (ARP) table: whether a host answered ARP for an address, and
// how long ago its link-layer address was last confirmed, and that address itself (the MAC
// of an ONVIF device found by WS-Discovery, which does not send it). Read over rtnetlink on Linux
// (posix/neighbour_table_netlink.h) and from IP Helper on Windows
// (win32/neighbour_table_iphelper.h).
// Threads: any; a lookup blocks until the system answered.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace ardvix::platform {

enum class NeighbourState { kIncomplete, kReachable, kStale, kDelay, kProbe, kFailed, kOther };

struct NeighbourEntry {
  NeighbourState state = NeighbourState::kOther;
  bool has_link_address = false;
  // How long ago the kernel last confirmed the link-layer address.
  uint32_t confirmed_ms_ago = std::numeric_limits<uint32_t>::max();
  // The link-layer (MAC) address when it is an Ethernet one of six bytes; all zero otherwise.
  std::array<uint8_t, 6> link_address{};
};

class NeighbourTable {
 public:
  virtual ~NeighbourTable() = default;
  // The entry of an IPv4 address (host byte order) on the interface of interface_index (0:
  // on any interface, a reachable one first); nullopt when the table has none or cannot be
  // read.
  virtual std::optional<NeighbourEntry> Lookup(uint32_t address, int interface_index) = 0;
};

}  // namespace ardvix::platform
