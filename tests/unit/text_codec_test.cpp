// The CP949 codec: device bytes shown as text, typed text turned into device bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_codec.h"
#include "support/text_codec_cases.h"

namespace ardvix::platform {
namespace codec_cases {
// Case names in failure reports (found by argument-dependent lookup).
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
}  // namespace codec_cases

namespace {

using codec_cases::DecodeCase;
using codec_cases::EncodeCase;

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ShowsEveryByteAndReplacesOnlyWhatIsNotCp949) {
  EXPECT_EQ(Cp949ToUtf8(GetParam().cp949), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, DecodeTest, ::testing::ValuesIn(codec_cases::DecodeCases()),
                         [](const auto& test) { return std::string(test.param.name); });

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesCp949BytesOrNothingWhenACharacterHasNoCp949Form) {
  EXPECT_EQ(Utf8ToCp949(GetParam().utf8), GetParam().cp949);
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodeTest, ::testing::ValuesIn(codec_cases::EncodeCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Cp949RoundTrip, EveryHangulSyllableComesBackAsItWent) {
  // All 11172 syllables: CP949 carries each of them in two bytes.
  for (char32_t c = codec_cases::kFirstSyllable; c <= codec_cases::kLastSyllable; ++c) {
    const std::string utf8 = codec_cases::HangulSyllableUtf8(c);
    const auto bytes = Utf8ToCp949(utf8);
    ASSERT_TRUE(bytes.has_value()) << std::hex << static_cast<uint32_t>(c);
    ASSERT_EQ(bytes->size(), 2u);
    ASSERT_EQ(Cp949ToUtf8(*bytes), utf8);
  }
}

TEST(Cp949Decode, EveryShortTextGivesUtf8AndKeepsTheDecodingsPromise) {
  // Run under the sanitizers, this is also the proof that no text is read past its end.
  const auto failures = codec_cases::ExhaustiveDecodeFailures(
      [](const std::string& bytes) { return Cp949ToUtf8(bytes); });
  for (const auto& failure : failures) ADD_FAILURE() << failure;
}

// glibc takes both bytes of a pair its table lacks (A2 E8) and still reports EILSEQ with
// nothing left: the pair is one U+FFFD, at the end of a text or inside one.
TEST(Cp949Decode, APairTheSystemTableLacksEndsInOneReplacement) {
  EXPECT_EQ(Cp949ToUtf8("adm\xA2\xE8"), "adm" + codec_cases::kFffd);
  EXPECT_EQ(Cp949ToUtf8("\xA2\xE8"
                        "1\xB0\xA1"),
            codec_cases::kFffd + "1가");
}

TEST(Cp949Length, CountsTheBytesTheTextTakes) {
  EXPECT_EQ(Cp949Length(""), 0u);
  EXPECT_EQ(Cp949Length("1234"), 4u);
  EXPECT_EQ(Cp949Length("관리자1"), 7u);
  EXPECT_EQ(Cp949Length("a\xF0\x9F\x98\x80"), 3u);  // no CP949 form: counted as two
}

}  // namespace
}  // namespace ardvix::platform
