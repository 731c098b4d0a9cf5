// A strict UTF-8 check for tests and fuzz targets, written apart from the program's own so
// that a fault in one does not hide in the other: shortest forms only, no surrogates,
// nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ardvix::testing {

inline bool IsStrictUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b = at(i);
    size_t length;
    uint32_t c;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2;
      c = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      c = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      c = b & 0x07u;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((at(i + k) & 0xC0) != 0x80) return false;
      c = (c << 6) | (at(i + k) & 0x3Fu);
    }
    const uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < shortest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace ardvix::testing
