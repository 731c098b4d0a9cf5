/*
 * TerminalText hands the escaping to protocol::VisibleText. TerminalWidth decodes UTF-8 one step
 * at a time with protocol::NextUtf8 and sums the columns each step takes, measuring the text as
 * TerminalText left it.
 */
#include "site/terminal_text.h"

#include "protocol/utf8_text.h"
#include "protocol/visible_text.h"

namespace ardvix::site {

namespace {

// A code point in none of these ranges, and in none of IsZeroWidth's, takes one column.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1160 && c <= 0x11FF) ||
         (c >= 0x200B && c <= 0x200D) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

}  // namespace

std::string TerminalText(std::string_view utf8) { return protocol::VisibleText(utf8); }

size_t TerminalWidth(std::string_view utf8) {
  size_t width = 0;
  while (!utf8.empty()) {
    const protocol::Utf8Step step = protocol::NextUtf8(utf8);
    if (!step.valid) {
      // Each byte of an invalid sequence takes four columns, the length of its \xNN form. Example:
      // "a", a stray byte and a Hangul syllable measure 1 + 4 + 2 = 7.
      width += 4 * step.length;  // shown as \xNN
    } else if (IsWide(step.code_point)) {
      width += 2;
    } else if (!IsZeroWidth(step.code_point)) {
      width += 1;
    }
    utf8.remove_prefix(step.length);
  }
  return width;
}

}  // namespace ardvix::site
