// Texts that come from devices or go to them are bytes in the Korean code page CP949. They
// stay bytes everywhere in the program; these two functions are the only crossings between
// them and the UTF-8 texts that windows show and take.
//
// Both are pure and may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ardvix::platform {

// The CP949 bytes as UTF-8, for display only. Nothing is dropped: a byte that starts no
// CP949 character, a lead byte without a valid trail byte, or one cut off at the end shows
// as U+FFFD and decoding goes on with the next byte; a well-formed pair that names no
// character shows as one U+FFFD. ASCII comes through unchanged.
std::string Cp949ToUtf8(std::string_view cp949);

// The UTF-8 text in CP949 bytes, or nullopt when it holds a character that CP949 cannot
// carry (or is not valid UTF-8). ASCII comes through unchanged.
std::optional<std::string> Utf8ToCp949(std::string_view utf8);

// How many CP949 bytes the text takes; a character that CP949 cannot carry counts as two,
// the most any character takes. For limits on what the operator may type.
size_t Cp949Length(std::string_view utf8);

}  // namespace ardvix::platform
