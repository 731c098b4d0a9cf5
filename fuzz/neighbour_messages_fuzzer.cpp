// One receive's worth of rtnetlink messages of any bytes, as the neighbour-table lookup
// reads them: entries, the end of the dump, errors, and lengths that lie.
//
// Input: 4 bytes of the address looked up, then the messages.
#include <linux/netlink.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/posix/neighbour_messages.h"

namespace {
// Any link for most inputs (the seeds among them), one of a few links for the others.
int LinkAskedAbout(uint32_t address) {
  return (address & 0x80000000u) != 0 ? static_cast<int>(address & 0xFu) : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t address = 0;
  std::memcpy(&address, data, 4);
  // The lookup receives into a buffer aligned for a netlink header; so does this.
  std::vector<nlmsghdr> aligned((size - 4) / sizeof(nlmsghdr) + 1);
  std::memcpy(aligned.data(), data + 4, size - 4);
  std::optional<ardvix::platform::NeighbourEntry> best;
  ardvix::platform::ReadNeighbourMessages(
      std::span(reinterpret_cast<const uint8_t*>(aligned.data()), size - 4), address,
      LinkAskedAbout(address), 100, best);
  return 0;
}
