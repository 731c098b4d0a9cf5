// The CP949 codec's cases, shared by the unit test of the Linux codec and the check of the
// Windows one (tests/win32/text_codec_check.cpp, run under Wine): both codecs must give
// exactly these texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

}  // namespace ardvix::platform::codec_cases
