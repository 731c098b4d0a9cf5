#include "site/json_text.h"

#include <cstdio>

#include "protocol/utf8_text.h"

namespace ardvix::site {

namespace {

bool Escaped(char32_t c) {
  // DEL is folded into the C1 range here. JsonString picks the short escapes for LF, CR and TAB
  // before it asks this function.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const protocol::Utf8Step step = protocol::NextUtf8(text);
    const char32_t c = step.code_point;
    if (!step.valid) {
      out.append(protocol::kReplacementUtf8);
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (Escaped(c)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(text.substr(0, step.length));
    }
    text.remove_prefix(step.length);
  }
  return out + "\"";
}

std::string HexBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first: byte 0xE8 gives "e8".
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

std::string JsonTextMember(std::string_view name, const protocol::DeviceText& text) {
  std::string out = JsonString(name) + ": " + JsonString(text.display());
  if (!text.clean()) {
    out += ", " + JsonString(std::string(name) + "_hex") + ": " + JsonString(HexBytes(text.raw()));
  }
  return out;
}

}  // namespace ardvix::site
