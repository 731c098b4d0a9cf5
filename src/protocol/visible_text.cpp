#include "protocol/visible_text.h"

#include <cstdio>

#include "protocol/utf8_text.h"

namespace ardvix::protocol {

namespace {

bool ShownEscaped(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E ||
         c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0x2028 || c == 0x2029;
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::string VisibleText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const Utf8Step step = NextUtf8(utf8);
    if (!step.valid) {
      // Each byte of an ill-formed subpart is escaped on its own, so every raw byte stays
      // readable.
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

}  // namespace ardvix::protocol
