// The CP949 codec: device bytes shown as text, typed text turned into device bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_codec.h"

namespace ardvix::platform {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

struct DecodeCase {
  const char* name;
  std::string cp949;
  std::string utf8;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ShowsEveryByteAndReplacesOnlyWhatIsNotCp949) {
  EXPECT_EQ(Cp949ToUtf8(GetParam().cp949), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    ::testing::Values(DecodeCase{"Ascii", "admin-01 =~!", "admin-01 =~!"},
                      DecodeCase{"Empty", "", ""},
                      DecodeCase{"Hangul", "\xB0\xFC\xB8\xAE\xC0\xDA", "관리자"},
                      // Beyond EUC-KR: the extended Hangul of CP949.
                      DecodeCase{"ExtendedHangul", "\x8C\x63\xB9\xE6", "똠방"},
                      DecodeCase{"MixedWithAscii",
                                 "cam\xB0\xA1"
                                 "1",
                                 "cam가1"},
                      DecodeCase{"ByteThatStartsNothing",
                                 "a\x80"
                                 "b\xFF"
                                 "c",
                                 "a" + kFffd + "b" + kFffd + "c"},
                      // A lead byte whose next byte cannot follow it: the next byte is still shown.
                      DecodeCase{"LeadBeforeBlank", "\xB0 x", kFffd + " x"},
                      DecodeCase{"LeadCutOffAtTheEnd", "ab\xB0", "ab" + kFffd},
                      DecodeCase{"OnlyALeadByte", "\xB0", kFffd},
                      // A well-formed pair that names no character is one replacement, and the text
                      // goes on after it.
                      DecodeCase{"UnassignedPair", "\xAD\xA1\xB0\xA1", kFffd + "가"},
                      DecodeCase{"BadBytesBetweenGoodOnes", "\xB0\xA1\x80\xB0\xA1",
                                 "가" + kFffd + "가"}),
    [](const auto& test) { return std::string(test.param.name); });

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::optional<std::string> cp949;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesCp949BytesOrNothingWhenACharacterHasNoCp949Form) {
  EXPECT_EQ(Utf8ToCp949(GetParam().utf8), GetParam().cp949);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeTest,
    ::testing::Values(EncodeCase{"Ascii", "1234", "1234"}, EncodeCase{"Empty", "", ""},
                      EncodeCase{"Hangul", "관리자", "\xB0\xFC\xB8\xAE\xC0\xDA"},
                      EncodeCase{"ExtendedHangul", "똠방", "\x8C\x63\xB9\xE6"},
                      EncodeCase{"Emoji", "pw\xF0\x9F\x98\x80", std::nullopt},
                      EncodeCase{"Thai", "\xE0\xB8\x81", std::nullopt},
                      EncodeCase{"NotUtf8", "pw\xB0\xA1", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Cp949RoundTrip, EveryHangulSyllableComesBackAsItWent) {
  // All 11172 syllables: CP949 carries each of them in two bytes.
  for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
    const std::string utf8 = {static_cast<char>(0xE0 | (c >> 12)),
                              static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))};
    const auto bytes = Utf8ToCp949(utf8);
    ASSERT_TRUE(bytes.has_value()) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(bytes->size(), 2u);
    ASSERT_EQ(Cp949ToUtf8(*bytes), utf8);
  }
}

TEST(Cp949Length, CountsTheBytesTheTextTakes) {
  EXPECT_EQ(Cp949Length(""), 0u);
  EXPECT_EQ(Cp949Length("1234"), 4u);
  EXPECT_EQ(Cp949Length("관리자1"), 7u);
  EXPECT_EQ(Cp949Length("a\xF0\x9F\x98\x80"), 3u);  // no CP949 form: counted as two
}

}  // namespace
}  // namespace ardvix::platform
