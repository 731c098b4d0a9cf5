/*
 * Supplies the Linux command that empties the kernel's whole neighbour table.
 */
#include "platform/arp_cache_flush.h"

namespace ardvix::platform {

const char* const kArpFlushCommand = "ip neigh flush all";

}  // namespace ardvix::platform
