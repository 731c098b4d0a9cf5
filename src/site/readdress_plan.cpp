/*
 * Computes the addresses of a batch re-addressing. AddressSequence lists candidate hosts of one
 * subnet, and AddressesToProbe picks out those that no selected camera holds. PlanAddresses hands
 * the candidates out in camera order, using a usable test that the caller supplies.
 */
#include "site/readdress_plan.h"

#include <algorithm>
#include <unordered_set>

namespace ardvix::site {

std::optional<uint32_t> CompleteAddress(const platform::IpAddressParts& parts) {
  if (parts.filled != 4 || parts.part[0] == 0) return std::nullopt;
  return parts.value();
}

bool IsUsableNetmask(uint32_t mask) {
  if (mask == 0 || mask == 0xFFFFFFFFu) return false;
  const uint32_t hosts = ~mask;
  return (hosts & (hosts + 1)) == 0;  // the zero bits are contiguous from the bottom
}

std::vector<uint32_t> AddressSequence(uint32_t first, uint32_t mask, size_t max_count) {
  std::vector<uint32_t> sequence;
  const uint32_t network = first & mask;
  const uint32_t broadcast = network | ~mask;
  if (first == network || first == broadcast) return sequence;
  for (uint64_t a = first; a < broadcast && sequence.size() < max_count; ++a) {
    sequence.push_back(static_cast<uint32_t>(a));
  }
  return sequence;
}

size_t SequenceLengthFor(size_t cameras) { return 3 * cameras; }

std::vector<uint32_t> PlanAddresses(const std::vector<uint32_t>& sequence,
                                    const std::vector<uint32_t>& current,
                                    const std::function<bool(uint32_t)>& usable) {
  // held counts the selected cameras on each address. An address that two cameras share counts 2,
  // so neither of them keeps it and no other camera is given it.
  std::unordered_multiset<uint32_t> held(current.begin(), current.end());
  std::vector<uint32_t> plan(current.size(), 0);
  // next is shared by all cameras, so an address skipped for one camera is never offered to a
  // later one. Example, with every address usable: for the sequence .10, .11, .12 and cameras at
  // .11 and .50, the first camera gets .10, and the second skips .11 (held) and gets .12.
  size_t next = 0;
  for (size_t camera = 0; camera < current.size(); ++camera) {
    while (next < sequence.size()) {
      const uint32_t address = sequence[next++];
      const size_t holders = held.count(address);
      if (holders == 1 && current[camera] == address) {
        plan[camera] = address;  // its own address, held by no other selected camera
        break;
      }
      if (holders == 0 && usable(address)) {
        plan[camera] = address;
        break;
      }
    }
  }
  return plan;
}

std::vector<uint32_t> AddressesToProbe(const std::vector<uint32_t>& sequence,
                                       const std::vector<uint32_t>& current) {
  std::vector<uint32_t> probe;
  for (const uint32_t address : sequence) {
    if (std::find(current.begin(), current.end(), address) == current.end()) {
      probe.push_back(address);
    }
  }
  return probe;
}

}  // namespace ardvix::site
