// The CP949 codec's cases, shared by the unit test of the Linux codec and the check of the
// Windows one (tests/win32/text_codec_check.cpp, run under Wine): both codecs must give
// exactly these texts, and both must pass the exhaustive walk below.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/utf8_check.h"

namespace ardvix::platform::codec_cases {

inline const std::string kFffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* name;
  std::string cp949;
  std::string utf8;
};

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::optional<std::string> cp949;
};

inline const std::vector<DecodeCase>& DecodeCases() {
  static const std::vector<DecodeCase> cases = {
      {"Ascii", "admin-01 =~!", "admin-01 =~!"},
      {"Empty", "", ""},
      {"Hangul", "\xB0\xFC\xB8\xAE\xC0\xDA", "관리자"},
      // Beyond EUC-KR: the extended Hangul of CP949.
      {"ExtendedHangul", "\x8C\x63\xB9\xE6", "똠방"},
      {"MixedWithAscii",
       "cam\xB0\xA1"
       "1",
       "cam가1"},
      {"ByteThatStartsNothing",
       "a\x80"
       "b\xFF"
       "c",
       "a" + kFffd + "b" + kFffd + "c"},
      // A lead byte whose next byte cannot follow it: the next byte is still shown.
      {"LeadBeforeBlank", "\xB0 x", kFffd + " x"},
      {"LeadCutOffAtTheEnd", "ab\xB0", "ab" + kFffd},
      {"OnlyALeadByte", "\xB0", kFffd},
      // A well-formed pair that names no character is one replacement, and the text goes on
      // after it.
      {"UnassignedPair", "\xAD\xA1\xB0\xA1", kFffd + "가"},
      {"BadBytesBetweenGoodOnes", "\xB0\xA1\x80\xB0\xA1", "가" + kFffd + "가"},
  };
  return cases;
}

inline const std::vector<EncodeCase>& EncodeCases() {
  static const std::vector<EncodeCase> cases = {
      {"Ascii", "1234", "1234"},
      {"Empty", "", ""},
      {"Hangul", "관리자", "\xB0\xFC\xB8\xAE\xC0\xDA"},
      {"ExtendedHangul", "똠방", "\x8C\x63\xB9\xE6"},
      {"Emoji", "pw\xF0\x9F\x98\x80", std::nullopt},
      {"Thai", "\xE0\xB8\x81", std::nullopt},
      {"NotUtf8", "pw\xB0\xA1", std::nullopt},
  };
  return cases;
}

// Every Hangul syllable (U+AC00..U+D7A3) in UTF-8: CP949 carries each in two bytes.
inline std::string HangulSyllableUtf8(char32_t c) {
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}
inline constexpr char32_t kFirstSyllable = 0xAC00;
inline constexpr char32_t kLastSyllable = 0xD7A3;

// Every text of one or two bytes, every lead byte cut off after a text, and every pair with
// a text after it, through `decode` (a function from CP949 bytes to UTF-8). The result must
// be strict UTF-8 and keep the decoding's promise, whichever pairs a system's tables name:
// - one byte: ASCII as it is, anything else one U+FFFD;
// - two bytes: either the one character the pair names (never U+FFFD), or, when it names
//   none, one U+FFFD for two lead-range bytes and otherwise each byte decoded on its own;
// - a lead byte cut off at the end: one U+FFFD after the text before it;
// - a text after a pair comes out unchanged after the pair's own result.
// Returns a line per failure, at most max_failures of them.
template <typename Decode>
std::vector<std::string> ExhaustiveDecodeFailures(Decode decode, size_t max_failures = 20) {
  std::vector<std::string> failures;
  const auto fail = [&](const std::string& input, const std::string& why) {
    if (failures.size() >= max_failures) return;
    std::string hex;
    char two[4];
    for (const unsigned char b : input) {
      std::snprintf(two, sizeof two, "%02X ", b);
      hex += two;
    }
    failures.push_back(hex + why);
  };
  const auto is_lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
  const auto single = [&](unsigned char b) {
    return b < 0x80 ? std::string(1, static_cast<char>(b)) : kFffd;
  };
  for (int b = 0; b < 256; ++b) {
    const std::string in(1, static_cast<char>(b));
    const std::string out = decode(in);
    if (!::ardvix::testing::IsStrictUtf8(out)) fail(in, "not UTF-8");
    if (out != single(static_cast<unsigned char>(b))) fail(in, "not the one-byte result");
    if (is_lead(static_cast<unsigned char>(b)) && decode("id" + in) != "id" + kFffd)
      fail("id" + in, "a lead byte cut off at the end is not one U+FFFD");
  }
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const auto b1 = static_cast<unsigned char>(first);
      const auto b2 = static_cast<unsigned char>(second);
      const std::string in{static_cast<char>(b1), static_cast<char>(b2)};
      const std::string out = decode(in);
      if (!::ardvix::testing::IsStrictUtf8(out)) {
        fail(in, "not UTF-8");
        continue;
      }
      const std::string apart = is_lead(b1) && is_lead(b2) ? kFffd : single(b1) + single(b2);
      // Exactly one character of two or three UTF-8 bytes, not U+FFFD: a named pair.
      const auto lead_out = out.empty() ? 0 : static_cast<unsigned char>(out[0]);
      const size_t one_length = (lead_out & 0xE0) == 0xC0 ? 2 : (lead_out & 0xF0) == 0xE0 ? 3 : 0;
      const bool named = is_lead(b1) && one_length != 0 && out.size() == one_length && out != kFffd;
      if (out != apart && !named) fail(in, "neither a named pair nor the bytes' own results");
      // The text goes on after the pair, whatever it was.
      if (decode(in + "=x") != out + "=x") fail(in + "=x", "the text after the pair changed");
    }
  }
  return failures;
}

}  // namespace ardvix::platform::codec_cases
