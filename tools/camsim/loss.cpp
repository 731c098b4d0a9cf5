#include "loss.h"

#include <charconv>
#include <cmath>

namespace camsim {
namespace {

// SplitMix64's finaliser: a bijection that spreads every input bit over the output.
uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

bool Loss::Drops(size_t device, double share, Direction direction) {
  if (share <= 0) return false;
  const size_t slot = device * 2 + static_cast<size_t>(direction);
  if (slot >= counts_.size()) counts_.resize(slot + 2, 0);
  const uint64_t count = counts_[slot]++;
  const uint64_t draw = Mix(Mix(Mix(seed_) ^ slot) ^ count);
  // The top 53 bits as a uniform number in [0, 1).
  const double uniform = static_cast<double>(draw >> 11) * 0x1.0p-53;
  return uniform < share;
}

std::optional<double> ParseShare(std::string_view text) {
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      !std::isfinite(value) || value < 0 || value > 1) {
    return std::nullopt;
  }
  return value;
}

}  // namespace camsim
