// The command line with which the program empties the PC's address-resolution cache before
// it talks to a device whose address may have changed; its outcome is never examined.
// Each system has its own (arp_cache_flush_linux.cpp, arp_cache_flush_windows.cpp; the
// build picks one).
#pragma once

namespace ardvix::platform {

extern const char* const kArpFlushCommand;

}  // namespace ardvix::platform
