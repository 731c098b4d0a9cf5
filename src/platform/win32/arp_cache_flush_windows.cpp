#include "platform/arp_cache_flush.h"

namespace ardvix::platform {

// Every entry of every adapter (the operator's account needs to be an administrator's for
// it to take effect; otherwise arp says so and nothing changes).
const char* const kArpFlushCommand = "arp -d *";

}  // namespace ardvix::platform
