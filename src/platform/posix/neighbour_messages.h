// Reading the kernel's answer to a neighbour-table dump (rtnetlink RTM_GETNEIGH): the
// messages of one receive, which may hold several RTM_NEWNEIGH entries, the end of the dump
// (NLMSG_DONE) or an error (NLMSG_ERROR). Lengths inside the messages are checked against
// the bytes received, so a short or malformed message ends the reading, never overreads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/neighbour_table.h"

namespace ardvix::platform {

// Reads the messages of one receive (the buffer aligned as a netlink header) and updates
// best with the entry about address (host byte order) on the link of interface_index (0: on
// any link): the first one found, replaced by a reachable one (one address may have entries
// on several links). ticks_per_s converts the kernel's ages (USER_HZ). Returns true when the
// dump has ended.
bool ReadNeighbourMessages(std::span<const uint8_t> messages, uint32_t address, int interface_index,
                           long ticks_per_s, std::optional<NeighbourEntry>& best);

}  // namespace ardvix::platform
