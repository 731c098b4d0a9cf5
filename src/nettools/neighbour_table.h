// What the kernel's IPv4 neighbour (ARP) table proves to the ping engine: a host that drops
// echo requests still answers ARP, and its entry shows that it is there.
// Threads: any; a lookup blocks until the kernel answered.
#pragma once

#include <cstdint>

#include "platform/neighbour_table.h"

namespace ardvix::nettools {

using platform::NeighbourEntry;
using platform::NeighbourState;
using platform::NeighbourTable;

// True when the entry proves that a host answered ARP within the last probe_ms: reachable,
// with a link-layer address, confirmed since the probe began. A stale entry may be left
// from a host that is gone, and incomplete or failed ones had no answer.
inline bool AnsweredDuringProbe(const NeighbourEntry& entry, uint32_t probe_ms) {
  return entry.state == NeighbourState::kReachable && entry.has_link_address &&
         entry.confirmed_ms_ago <= probe_ms;
}

// The longest the kernel keeps an entry reachable after a confirmation with its default
// settings: 1.5 times base_reachable_time (30 s).
inline constexpr uint32_t kLongestReachableMs = 45000;

// True when the entry's own history shows a host that answered for the address until
// recently (address_holder_check.h says when that is the evidence used, and why): reachable
// now, or gone stale, or under verification, at most the longest reachable time after a
// confirmation that came before or during the probe of probe_ms. Failed and incomplete
// entries are the kernel's word that nobody answered.
inline bool ConfirmedRecently(const NeighbourEntry& entry, uint32_t probe_ms) {
  if (!entry.has_link_address) return false;
  switch (entry.state) {
    case NeighbourState::kReachable:
      return true;
    case NeighbourState::kStale:
    case NeighbourState::kDelay:
    case NeighbourState::kProbe:
      return uint64_t{entry.confirmed_ms_ago} <= uint64_t{probe_ms} + kLongestReachableMs;
    default:
      return false;
  }
}

}  // namespace ardvix::nettools
