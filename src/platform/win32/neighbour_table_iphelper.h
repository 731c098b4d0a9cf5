// The neighbour table read from Windows' IP Helper (GetIpNetTable2), as the ping engine needs
// it: a host that drops echo requests still answers the ARP requests of the echo requests
// sent to it, and its entry shows that it is there. No administrator needed.
#pragma once

#include "platform/neighbour_table.h"

namespace ardvix::platform::win32 {

class IpHelperNeighbourTable : public NeighbourTable {
 public:
  std::optional<NeighbourEntry> Lookup(uint32_t address, int interface_index) override;
};

}  // namespace ardvix::platform::win32
