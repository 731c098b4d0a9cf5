// A datagram of any bytes and length, on one channel of the main window, through the real
// handlers (see window_harness.h). The channel is chosen when the target is built.
#include <cstddef>
#include <cstdint>
#include <span>

#include "window_harness.h"

#ifndef ARDVIX_FUZZ_CHANNEL
#error "ARDVIX_FUZZ_CHANNEL names the channel: kDiscovery, kCredential, ..."
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ardvix::fuzz::RunChannel(ardvix::fuzz::Channel::ARDVIX_FUZZ_CHANNEL, std::span(data, size));
  return 0;
}
