/*
 * Holds the test's neighbour entries in a map guarded by one mutex, one entry per address whatever
 * interface is asked for.
 */
#include "platform/headless/fake_neighbour_table.h"

namespace ardvix::platform::headless {

std::optional<platform::NeighbourEntry> FakeNeighbourTable::Lookup(uint32_t address,
                                                                   int /*interface_index*/) {
  // The hook is copied and run before the lock is taken, so it may call SetLinkAddress or Remove
  // without deadlocking, and this same lookup sees the entry it adds.
  const auto hook = on_lookup;
  if (hook) hook(address);
  std::lock_guard lock(mutex_);
  ++lookups_;
  const auto it = entries_.find(address);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void FakeNeighbourTable::SetLinkAddress(uint32_t address, const std::array<uint8_t, 6>& mac) {
  platform::NeighbourEntry entry;
  entry.state = platform::NeighbourState::kReachable;
  entry.has_link_address = true;
  entry.link_address = mac;
  entry.confirmed_ms_ago = 0;
  std::lock_guard lock(mutex_);
  entries_[address] = entry;
}

void FakeNeighbourTable::Remove(uint32_t address) {
  std::lock_guard lock(mutex_);
  entries_.erase(address);
}

int FakeNeighbourTable::lookups() const {
  std::lock_guard lock(mutex_);
  return lookups_;
}

}  // namespace ardvix::platform::headless
