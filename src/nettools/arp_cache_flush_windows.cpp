#include "nettools/arp_cache_flush.h"

namespace ardvix::nettools {

// Every entry of every adapter (the operator's account needs to be an administrator's for
// it to take effect; otherwise arp says so and nothing changes).
const char* const kArpFlushCommand = "arp -d *";

}  // namespace ardvix::nettools
