#include "platform/text_limit.h"

namespace ardvix::platform {

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The end of the character that starts at `at`: its continuation bytes follow it.
size_t CharacterEnd(std::string_view utf8, size_t at) {
  size_t end = at + 1;
  while (end < utf8.size() && IsContinuation(utf8[end])) ++end;
  return end;
}

// A lead byte of four (F0..F4) stands for a character beyond the Basic Multilingual Plane.
size_t UnitsOf(std::string_view character) {
  return static_cast<unsigned char>(character[0]) >= 0xF0 && character.size() == 4 ? 2 : 1;
}

}  // namespace

size_t Utf16Units(std::string_view utf8) {
  size_t units = 0;
  for (size_t at = 0; at < utf8.size();) {
    const size_t end = CharacterEnd(utf8, at);
    units += UnitsOf(utf8.substr(at, end - at));
    at = end;
  }
  return units;
}

std::string CutToUnits(std::string_view utf8, int max_units) {
  if (max_units < 0) return std::string(utf8);
  size_t units = 0;
  size_t at = 0;
  while (at < utf8.size()) {
    const size_t end = CharacterEnd(utf8, at);
    units += UnitsOf(utf8.substr(at, end - at));
    if (units > static_cast<size_t>(max_units)) break;
    at = end;
  }
  return std::string(utf8.substr(0, at));
}

std::string CutToLength(std::string_view utf8, size_t max, const Window::TextLength& length) {
  // The length of a text need not grow one step per character (a code page's length of a
  // character can depend on the ones before), so the kept part grows while it fits.
  size_t kept = 0;
  for (size_t at = 0; at < utf8.size();) {
    const size_t end = CharacterEnd(utf8, at);
    if (length(utf8.substr(0, end)) > max) break;
    kept = at = end;
  }
  return std::string(utf8.substr(0, kept));
}

}  // namespace ardvix::platform
