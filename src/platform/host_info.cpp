/*
 * Converts IPv4 addresses between host-order integers and dotted-quad text, and removes repeats
 * from resolver answers while keeping the order in which they first appear.
 */
#include "platform/host_info.h"

#include <algorithm>
#include <cstdio>

namespace ardvix::platform {

std::string DottedQuad(uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (a >> 24) & 0xFFu, (a >> 16) & 0xFFu,
                (a >> 8) & 0xFFu, a & 0xFFu);
  return text;
}

std::optional<uint32_t> ParseDottedQuad(std::string_view text) {
  uint32_t address = 0;
  int parts = 0;
  size_t i = 0;
  while (true) {
    const size_t start = i;
    uint32_t part = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // This is checked from the second digit on, so "01" fails while a lone "0" is accepted.
      if (i > start && text[start] == '0') return std::nullopt;  // a leading zero
      part = part * 10 + static_cast<uint32_t>(text[i] - '0');
      // Checked after every digit, so "256" fails at its third digit before the part can grow
      // further.
      if (part > 255) return std::nullopt;
      ++i;
    }
    if (i == start) return std::nullopt;  // no digit
    address = (address << 8) | part;
    if (++parts == 4) break;
    if (i >= text.size() || text[i] != '.') return std::nullopt;
    ++i;
  }
  if (i != text.size()) return std::nullopt;
  return address;
}

std::optional<std::vector<uint32_t>> DistinctResolvedAddresses(
    const std::vector<uint32_t>& listed) {
  std::vector<uint32_t> addresses;
  for (const uint32_t address : listed) {
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
      addresses.push_back(address);
    }
  }
  if (addresses.empty()) return std::nullopt;
  return addresses;
}

}  // namespace ardvix::platform
