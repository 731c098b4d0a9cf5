// A device's display text on one line of plain text, wherever it is shown: a terminal's
// table or line, a row copied to the clipboard, a cell of the window's list, a line of the
// log box. Whatever a device sent stays on its line and commands nothing: every character
// that could move the cursor, end the line, start a terminal sequence (ESC, CSI, OSC 52 that
// writes the clipboard) or reorder what follows is shown as a visible escape:
//   C0 controls and DEL   \x00 .. \x1f, \x7f   (ESC is \x1b, TAB \x09, LF \x0a)
//   C1 controls           \u0080 .. \u009f      (CSI is \u009b)
//   bidi controls         \u061c \u200e \u200f \u202a..\u202e \u2066..\u2069
//   line separators       \u2028 \u2029
//   the backslash         \\   (so an escape on screen is never the device's own text)
//   ill-formed UTF-8      \xNN for each byte of it
// Everything else, Hangul included, comes through as it is.
#pragma once

#include <string>
#include <string_view>

namespace ardvix::protocol {

std::string VisibleText(std::string_view utf8);

}  // namespace ardvix::protocol
