// Device texts on a terminal: a line of `find`'s table, of `set` or of `plan`. Each text is
// shown on its line with every control made visible (protocol/visible_text.h), so that a
// device's bytes never command the operator's terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ardvix::site {

std::string TerminalText(std::string_view utf8);

// The columns a text takes on a terminal: two for a wide character (Hangul, CJK, full-width
// forms, most emoji), none for a combining mark, one for anything else. For texts that
// TerminalText gave.
size_t TerminalWidth(std::string_view utf8);

}  // namespace ardvix::site
