// What an edit or an address field holds after the operator has typed into it.
#pragma once

#include <optional>
#include <string>

#include "platform/window.h"

namespace ardvix::headless {

// The text an edit ends up with when typed: the first max_chars characters (UTF-8 code
// points; -1 for no limit), ASCII letters in capitals when upper_case. With a length
// function the limit counts what it gives instead: the typed characters are taken for as
// long as the text stays within max_chars.
std::string TypedText(const std::string& utf8, int max_chars, bool upper_case,
                      const platform::Window::TextLength& length = {});

// What a control holds when it is given this text: like the real backend's controls, which
// take UTF-8, every byte that is not part of a well-formed UTF-8 sequence becomes U+FFFD.
std::string ShownText(const std::string& utf8);

// The parts of an address field after typing "a.b.c.d", where any part may be left blank
// ("10.0..5"); "" leaves all four blank. A number above 255 is corrected to 255 as the field
// does. nullopt for what cannot be typed: more than four parts, non-digits, over 3 digits.
std::optional<platform::IpAddressParts> TypedIpAddress(const std::string& dotted_with_blanks);

}  // namespace ardvix::headless
