/*
 * Looks up one IPv4 address in the system's neighbour table through GetIpNetTable2 and turns the
 * matching row into a NeighbourEntry. StateOf maps the system's states onto NeighbourState, and
 * HasLinkAddress tells whether a row holds a non-zero hardware address. Lookup walks the whole
 * table and frees it with FreeMibTable before returning.
 */
#include "platform/win32/neighbour_table_iphelper.h"

// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

namespace ardvix::platform::win32 {

namespace {

NeighbourState StateOf(NL_NEIGHBOR_STATE state) {
  switch (state) {
    case NlnsIncomplete:
      return NeighbourState::kIncomplete;
    case NlnsReachable:
      return NeighbourState::kReachable;
    case NlnsStale:
      return NeighbourState::kStale;
    case NlnsDelay:
      return NeighbourState::kDelay;
    case NlnsProbe:
      return NeighbourState::kProbe;
    case NlnsUnreachable:
      return NeighbourState::kFailed;
    default:  // permanent (static) entries and anything newer
      return NeighbourState::kOther;
  }
}

bool HasLinkAddress(const MIB_IPNET_ROW2& row) {
  // Bounded by both the row's stated length and the array's size, so no read goes past
  // PhysicalAddress; an address of all zero bytes counts as none.
  for (ULONG i = 0; i < row.PhysicalAddressLength && i < IF_MAX_PHYS_ADDRESS_LENGTH; ++i) {
    if (row.PhysicalAddress[i] != 0) return true;
  }
  return false;
}

}  // namespace

std::optional<NeighbourEntry> IpHelperNeighbourTable::Lookup(uint32_t address,
                                                             int interface_index) {
  MIB_IPNET_TABLE2* table = nullptr;
  if (GetIpNetTable2(AF_INET, &table) != NO_ERROR || table == nullptr) return std::nullopt;
  std::optional<NeighbourEntry> found;
  for (ULONG i = 0; i < table->NumEntries; ++i) {
    const MIB_IPNET_ROW2& row = table->Table[i];
    // The table holds addresses in network order, and ntohl makes them comparable with address,
    // which is in host order.
    if (row.Address.si_family != AF_INET || ntohl(row.Address.Ipv4.sin_addr.s_addr) != address) {
      continue;
    }
    // An interface_index of zero or below accepts a row on any interface.
    if (interface_index > 0 && row.InterfaceIndex != static_cast<NET_IFINDEX>(interface_index)) {
      continue;
    }
    NeighbourEntry entry;
    entry.state = StateOf(row.State);
    entry.has_link_address = HasLinkAddress(row);
    // Copied only when the length equals the size of link_address exactly; other lengths leave it
    // at its default, while has_link_address may still be true.
    if (row.PhysicalAddressLength == entry.link_address.size()) {
      for (size_t b = 0; b < entry.link_address.size(); ++b)
        entry.link_address[b] = row.PhysicalAddress[b];
    }
    // Milliseconds since the neighbour was last confirmed reachable.
    if (entry.state == NeighbourState::kReachable || entry.state == NeighbourState::kStale ||
        entry.state == NeighbourState::kDelay || entry.state == NeighbourState::kProbe) {
      entry.confirmed_ms_ago = row.ReachabilityTime.LastReachable;
    }
    // Any interface: a reachable entry first.
    if (!found ||
        (found->state != NeighbourState::kReachable && entry.state == NeighbourState::kReachable)) {
      found = entry;
    }
    // With an interface given, the first match is taken. Otherwise the scan goes on, so a
    // reachable row on another interface can replace an earlier one that is not reachable.
    if (interface_index > 0) break;
  }
  FreeMibTable(table);
  return found;
}

}  // namespace ardvix::platform::win32
