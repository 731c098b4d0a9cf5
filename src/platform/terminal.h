// The terminal the program was started from, for what a command line asks of its operator.
#pragma once

#include <optional>
#include <string>

namespace ardvix::platform {

// Whether standard input is a terminal.
bool StandardInputIsTerminal();
// Shows the prompt on the terminal and reads one line without showing what is typed;
// nullopt when there is no terminal or the input ended.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

}  // namespace ardvix::platform
