#include "site/terminal_text.h"

#include <cstdio>

#include "protocol/utf8_text.h"

namespace ardvix::site {

namespace {

bool ShownEscaped(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0x2028 || c == 0x2029;
}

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

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::string TerminalText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const protocol::Utf8Step step = protocol::NextUtf8(utf8);
    if (!step.valid) {
      for (size_t i = 0; i < step.length; ++i)
        AppendEscape(out, "\\x%02x", static_cast<unsigned char>(utf8[i]));
    } else if (step.code_point == '\\') {
      out += "\\\\";
    } else if (ShownEscaped(step.code_point)) {
      AppendEscape(out, step.code_point < 0x80 ? "\\x%02x" : "\\u%04x",
                   static_cast<unsigned>(step.code_point));
    } else {
      out.append(utf8.substr(0, step.length));
    }
    utf8.remove_prefix(step.length);
  }
  return out;
}

size_t TerminalWidth(std::string_view utf8) {
  size_t width = 0;
  while (!utf8.empty()) {
    const protocol::Utf8Step step = protocol::NextUtf8(utf8);
    if (!step.valid) {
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
