// How a single-line edit's limit cuts a text, the rule every window backend takes.
#include <gtest/gtest.h>

#include "platform/text_limit.h"

namespace ardvix::platform {
namespace {

constexpr const char* kHangul = "\xEA\xB0\x80";     // U+AC00, one unit, three bytes
constexpr const char* kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, two units (a surrogate pair)

struct UnitsCase {
  std::string text;
  int max;
  std::string kept;
};

TEST(CutToUnits, KeepsWholeCharactersWithinTheUnits) {
  const std::string hangul = kHangul, emoji = kEmoji;
  const UnitsCase cases[] = {
      {"abcdef", 4, "abcd"},
      {"abc", 4, "abc"},
      {"abc", -1, "abc"},  // no limit
      {"abc", 0, ""},
      {hangul + hangul + "a", 2, hangul + hangul},  // Hangul counts one unit, not its bytes
      {"ab" + emoji, 3, "ab"},                      // a surrogate pair is never split
      {"ab" + emoji, 4, "ab" + emoji},
      {emoji + "a", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutToUnits(c.text, c.max), c.kept) << c.text << " within " << c.max;
  }
  EXPECT_EQ(Utf16Units("a" + hangul + emoji), 4u);
}

TEST(CutToLength, KeepsTheLongestLeadingPartWithinTheLength) {
  const Window::TextLength bytes = [](std::string_view text) { return text.size(); };
  const std::string hangul = kHangul;
  // Three bytes each: 7 bytes hold two syllables, never a syllable's first bytes.
  EXPECT_EQ(CutToLength(hangul + hangul + hangul, 7, bytes), hangul + hangul);
  EXPECT_EQ(CutToLength("abc", 3, bytes), "abc");
  EXPECT_EQ(CutToLength(hangul, 2, bytes), "");
  // A length that is not one step per character: the part stops at the first character
  // that would take it over, even if a longer part would fit again.
  const Window::TextLength odd = [](std::string_view text) {
    return text.size() == 2 ? size_t{9} : text.size();
  };
  EXPECT_EQ(CutToLength("abc", 5, odd), "a");
}

}  // namespace
}  // namespace ardvix::platform
