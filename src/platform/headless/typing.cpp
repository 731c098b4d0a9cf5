#include "platform/headless/typing.h"

#include "platform/text_limit.h"

#include <string_view>
#include <vector>

namespace ardvix::platform::headless {

std::string TypedText(const std::string& utf8, int max_chars, bool upper_case,
                      const platform::Window::TextLength& length) {
  std::string typed = utf8;
  if (upper_case) {
    for (char& c : typed) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  if (max_chars < 0) return typed;
  return length ? platform::CutToLength(typed, static_cast<size_t>(max_chars), length)
                : platform::CutToUnits(typed, max_chars);
}

namespace {
// Length of the well-formed UTF-8 sequence at the start of text, or 0 (Unicode's table of
// well-formed sequences: no overlong forms, no surrogates, nothing above U+10FFFF).
size_t SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}
}  // namespace

std::string ShownText(const std::string& utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  std::string_view rest(utf8);
  while (!rest.empty()) {
    const size_t length = SequenceLength(rest);
    if (length == 0) {
      shown += "\xEF\xBF\xBD";  // U+FFFD
      rest.remove_prefix(1);
    } else {
      shown.append(rest.substr(0, length));
      rest.remove_prefix(length);
    }
  }
  return shown;
}

platform::IpAddressParts TypedIpAddress(const std::string& keys) {
  constexpr int kParts = 4;
  constexpr size_t kMaxDigits = 3;
  std::string parts[kParts];
  int at = 0;
  bool selected = false;  // the part's text is selected: the next digit replaces it
  const auto move_to = [&](int index, bool select_all) {
    at = index;
    selected = select_all && !parts[at].empty();
  };
  for (const char key : keys) {
    std::string& part = parts[at];
    if (key >= '0' && key <= '9') {
      if (selected) {
        part.clear();
        selected = false;
      } else if (part.size() >= kMaxDigits) {
        continue;  // the part is full
      }
      part.push_back(key);
      if (std::stoi(part) > 255) part = "255";
      if (part.size() >= kMaxDigits && at + 1 < kParts) move_to(at + 1, true);
    } else if (key == '.' || key == ' ') {
      if (at + 1 < kParts && !part.empty()) move_to(at + 1, true);
    } else if (key == '>') {
      if (selected) {
        selected = false;  // the first press only leaves the selection, at its end
      } else if (at + 1 < kParts) {
        move_to(at + 1, false);
      }
    }
    // Any other key is refused, as the part takes digits only.
  }
  platform::IpAddressParts address;
  for (int i = 0; i < kParts; ++i) {
    if (parts[i].empty()) continue;
    address.part[i] = static_cast<uint8_t>(std::stoi(parts[i]));
    ++address.filled;
  }
  return address;
}

}  // namespace ardvix::platform::headless
