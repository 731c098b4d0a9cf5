/*
 * The Linux build's command that empties the whole neighbour cache.
 */
#include "nettools/arp_cache_flush.h"

namespace ardvix::nettools {

const char* const kArpFlushCommand = "ip neigh flush all";

}  // namespace ardvix::nettools
