/*
 * Decodes and encodes strict UTF-8. NextUtf8 reads one character, or one maximal ill-formed
 * subpart, from the front of a non-empty text. IsValidUtf8 and ValidUtf8 loop over it and drop
 * step.length bytes each time, so they rely on every step taking at least one byte. AppendUtf8
 * goes the other way and writes one code point as one to four bytes.
 */
#include "protocol/utf8_text.h"

#include <cstdint>

namespace ardvix::protocol {

Utf8Step NextUtf8(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t b = at(0);
  // ASCII: the byte is its own code point, one byte long.
  if (b < 0x80) return {b, 1, true};
  size_t length;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong form
    if (b == 0xED) high = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;   // no overlong form
    if (b == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    // 0x80..0xC1 (a lone continuation byte or an overlong two-byte lead) and 0xF5..0xFF start
    // nothing, so one byte becomes one U+FFFD.
    return {U'\uFFFD', 1, false};
  }
  // Keeps the lead byte's payload bits, 5, 4 or 3 of them: 0xE2 with length 3 gives 0x02.
  char32_t c = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < length; ++i) {
    const bool in_range =
        i < text.size() && at(i) >= (i == 1 ? low : 0x80) && at(i) <= (i == 1 ? high : 0xBF);
    // The step is i bytes long: the lead plus the i-1 good continuations form one maximal subpart,
    // and the byte at i, or the end of the text, is read afresh by the next step. E2 82 41 gives a
    // two-byte U+FFFD, then 'A'.
    if (!in_range) return {U'\uFFFD', i, false};
    c = (c << 6) | (at(i) & 0x3F);
  }
  return {c, length, true};
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = NextUtf8(text);
    if (!step.valid) return false;
    text.remove_prefix(step.length);
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Step step = NextUtf8(text);
    if (step.valid) {
      out.append(text.substr(0, step.length));
    } else {
      out.append(kReplacementUtf8);
    }
    text.remove_prefix(step.length);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Out-of-range values and surrogates are written as U+FFFD, so the bytes appended are always
  // well-formed.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace ardvix::protocol
