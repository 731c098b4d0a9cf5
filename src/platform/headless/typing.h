// What an edit or an address field holds after the operator has typed into it.
#pragma once

#include <string>

#include "platform/window.h"

namespace ardvix::platform::headless {

// The text an edit ends up with when typed: ASCII letters in capitals when upper_case, cut
// to max_chars (-1 for no limit) as platform/text_limit counts it: UTF-16 units, or with a
// length function what that gives.
std::string TypedText(const std::string& utf8, int max_chars, bool upper_case,
                      const platform::Window::TextLength& length = {});

// What a control holds when it is given this text: like the real backend's controls, which
// take UTF-8, every byte that is not part of a well-formed UTF-8 sequence becomes U+FFFD.
std::string ShownText(const std::string& utf8);

// The parts of an empty address field after these keys, typed from its first part as the Qt
// field takes them: a part holds three digits at most and a third digit moves on to the
// next part; a part above 255 becomes 255; '.' (or a space) moves on from a part that is not
// blank and is otherwise ignored; '>' is the Right arrow, which moves on to the next part
// leaving this one as it is ("10.0.>5" leaves the third blank); any other key is refused.
platform::IpAddressParts TypedIpAddress(const std::string& keys);

}  // namespace ardvix::platform::headless
