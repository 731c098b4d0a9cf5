// Datagram loss on a device's link, like a busy switch or a wireless bridge: each device
// drops a share of the datagrams it hears and, independently, of those it sends. The
// decisions come from a hash of (seed, device, direction, how many datagrams that device
// has heard or sent before), so a run with the same seed and the same requests drops the
// same datagrams, whatever the other devices do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace camsim {

class Loss {
 public:
  enum class Direction { kHeard = 0, kSent = 1 };

  explicit Loss(uint64_t seed) : seed_(seed) {}

  // True when device drops its next datagram in this direction. A share of 0 never drops
  // and draws nothing; 1 always drops.
  bool Drops(size_t device, double share, Direction direction);

 private:
  uint64_t seed_;
  std::vector<uint64_t> counts_;  // two per device: heard, sent
};

// A share from 0 to 1 as a decimal text ("0.1", "1", "0"); nullopt otherwise.
std::optional<double> ParseShare(std::string_view text);

}  // namespace camsim
