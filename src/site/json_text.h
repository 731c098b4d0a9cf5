// JSON strings for every JSON the program writes (`find --format json`, the plan report).
// The output is always valid UTF-8: an ill-formed sequence becomes U+FFFD. Besides the quote
// and the backslash, every control (C0, DEL, C1), the bidi controls and U+2028/U+2029 are
// written as \uXXXX escapes: a reader gets the same text back, and the JSON itself can be
// shown on a terminal without commanding it.
//
// A device's text goes out as its display text under its name; when the display is not the
// whole of the device's bytes (DeviceText::clean() is false), a member "<name>_hex" beside
// it holds the bytes as they came, in lower-case hex.
#pragma once

#include <string>
#include <string_view>

#include "protocol/device_text.h"

namespace ardvix::site {

// The text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// Bytes as lower-case hex ("61e8"), without quotes.
std::string HexBytes(std::string_view bytes);

// "name": "display", and , "name_hex": "..." when the text was not clean.
std::string JsonTextMember(std::string_view name, const protocol::DeviceText& text);

}  // namespace ardvix::site
