// UTF-8 as the program checks and walks it: strict (shortest forms only, no surrogates,
// nothing past U+10FFFF). An ill-formed sequence is taken apart as Unicode recommends
// ("maximal subparts"): each becomes one U+FFFD, and what follows it is read afresh.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ardvix::protocol {

inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

struct Utf8Step {
  char32_t code_point = 0;  // U+FFFD when !valid
  size_t length = 1;        // bytes taken, at least 1
  bool valid = false;
};

// The character at the start of a non-empty text.
Utf8Step NextUtf8(std::string_view text);

bool IsValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced by one U+FFFD.
std::string ValidUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace ardvix::protocol
