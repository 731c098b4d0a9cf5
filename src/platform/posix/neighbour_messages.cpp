/*
 * Parses an rtnetlink neighbour dump without overreading. ReadNeighbourMessages walks the netlink
 * headers of one receive and stops at NLMSG_DONE or NLMSG_ERROR. EntryFor filters each
 * RTM_NEWNEIGH by family, interface and destination, then collects state, link address and
 * confirmation age. The caller's best entry carries across receives until the dump ends.
 */
#include "platform/posix/neighbour_messages.h"

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

namespace ardvix::platform {
namespace {

// The switch matches exact values, so a combined state such as NUD_REACHABLE|NUD_NOARP maps to
// kOther.
NeighbourState StateOf(uint16_t nud) {
  switch (nud) {
    case NUD_INCOMPLETE:
      return NeighbourState::kIncomplete;
    case NUD_REACHABLE:
      return NeighbourState::kReachable;
    case NUD_STALE:
      return NeighbourState::kStale;
    case NUD_DELAY:
      return NeighbourState::kDelay;
    case NUD_PROBE:
      return NeighbourState::kProbe;
    case NUD_FAILED:
      return NeighbourState::kFailed;
    default:
      return NeighbourState::kOther;
  }
}

// The entry of one RTM_NEWNEIGH message, when it is about address.
std::optional<NeighbourEntry> EntryFor(const nlmsghdr* h, uint32_t address, int interface_index,
                                       long ticks_per_s) {
  if (h->nlmsg_type != RTM_NEWNEIGH || h->nlmsg_len < NLMSG_LENGTH(sizeof(ndmsg))) {
    return std::nullopt;
  }
  const auto* nd = static_cast<const ndmsg*>(NLMSG_DATA(h));
  if (nd->ndm_family != AF_INET) return std::nullopt;
  if (interface_index > 0 && nd->ndm_ifindex != interface_index) return std::nullopt;
  NeighbourEntry entry;
  entry.state = StateOf(nd->ndm_state);
  bool matches = false;
  // The bytes left for attributes after the aligned ndmsg, which RTA_OK checks each attribute
  // against.
  int length = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
  for (auto* a = reinterpret_cast<const rtattr*>(reinterpret_cast<const uint8_t*>(nd) +
                                                 NLMSG_ALIGN(sizeof(ndmsg)));
       RTA_OK(a, length); a = RTA_NEXT(a, length)) {
    const size_t payload = RTA_PAYLOAD(a);
    // A 4-byte destination in network order; any other size never matches.
    if (a->rta_type == NDA_DST && payload == 4) {
      uint32_t dst = 0;
      std::memcpy(&dst, RTA_DATA(a), 4);
      matches = ntohl(dst) == address;
    } else if (a->rta_type == NDA_LLADDR && payload > 0) {
      entry.has_link_address = true;
      // A link address of another size still sets has_link_address but leaves the bytes untouched.
      if (payload == entry.link_address.size()) {
        std::memcpy(entry.link_address.data(), RTA_DATA(a), entry.link_address.size());
      }
    } else if (a->rta_type == NDA_CACHEINFO && payload >= sizeof(nda_cacheinfo)) {
      nda_cacheinfo info{};
      std::memcpy(&info, RTA_DATA(a), sizeof info);
      // The kernel gives ages in clock ticks (USER_HZ).
      entry.confirmed_ms_ago = static_cast<uint32_t>(uint64_t{info.ndm_confirmed} * 1000 /
                                                     static_cast<uint64_t>(ticks_per_s));
    }
  }
  if (!matches) return std::nullopt;
  return entry;
}

}  // namespace

bool ReadNeighbourMessages(std::span<const uint8_t> messages, uint32_t address, int interface_index,
                           long ticks_per_s, std::optional<NeighbourEntry>& best) {
  // NLMSG_OK and NLMSG_NEXT, with the lengths kept unsigned: a message is read only when
  // its header and its whole length lie within what was received.
  const uint8_t* at = messages.data();
  size_t left = messages.size();
  while (left >= sizeof(nlmsghdr)) {
    const auto* h = reinterpret_cast<const nlmsghdr*>(at);
    // A length shorter than a header, or longer than what remains, marks the buffer malformed and
    // stops the reading.
    if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > left) return false;
    if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) return true;
    const auto entry = EntryFor(h, address, interface_index, ticks_per_s);
    // One address may have entries on several links; a reachable one decides.
    if (entry && (!best || entry->state == NeighbourState::kReachable)) best = entry;
    const size_t step = NLMSG_ALIGN(h->nlmsg_len);
    // If this was the last message and no NLMSG_DONE was seen, false makes the caller receive
    // more.
    if (step >= left) return false;
    at += step;
    left -= step;
  }
  // Fewer bytes than a header remain, so the dump has not ended.
  return false;
}

}  // namespace ardvix::platform
