// The PC's neighbour table as a test sets it: entries by address, the lookups asked for, and
// a hook that runs before each lookup (a test fills an entry there, as the kernel does once
// a datagram sent to the address made it resolve the address).
// Threads: any.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/neighbour_table.h"

namespace ardvix::platform::headless {

class FakeNeighbourTable : public platform::NeighbourTable {
 public:
  std::optional<platform::NeighbourEntry> Lookup(uint32_t address, int interface_index) override;

  // A reachable entry for address (host byte order) with this MAC.
  void SetLinkAddress(uint32_t address, const std::array<uint8_t, 6>& mac);
  void Remove(uint32_t address);
  int lookups() const;

  // Called before each lookup, without the lock held.
  std::function<void(uint32_t address)> on_lookup;

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, platform::NeighbourEntry> entries_;
  int lookups_ = 0;
};

}  // namespace ardvix::platform::headless
