// How a single-line edit's limit cuts a text, for every window backend: the limit of
// characters counts UTF-16 units, as the system's edits count them (a character beyond the
// Basic Multilingual Plane takes two), and a limit by another length (the bytes a device's
// code page takes) keeps the longest leading part within it. Either way only whole
// characters (code points) are kept: a cut never splits one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace ardvix::platform {

// The UTF-16 units of a UTF-8 text (well-formed; a stray byte counts as one unit, as the
// U+FFFD a control shows for it).
size_t Utf16Units(std::string_view utf8);

// The longest leading part of utf8 of whole characters within max_units UTF-16 units;
// max_units < 0: no limit.
std::string CutToUnits(std::string_view utf8, int max_units);

// The longest leading part of utf8 of whole characters whose length, as `length` counts it,
// is within max.
std::string CutToLength(std::string_view utf8, size_t max, const Window::TextLength& length);

}  // namespace ardvix::platform
