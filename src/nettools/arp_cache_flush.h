// The command line with which the program empties the PC's address-resolution cache before
// it talks to a device whose address may have changed; its outcome is never examined.
#pragma once

namespace ardvix::nettools {

inline constexpr const char* kArpFlushCommand = "ip neigh flush all";

}  // namespace ardvix::nettools
