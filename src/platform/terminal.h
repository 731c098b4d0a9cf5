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

// From this call on, the first interrupt (Ctrl-C at the terminal; on Linux also SIGINT from
// another process) is noted instead of ending the program, so that a command can let the
// work under way end and say what it did; a second interrupt ends the program as usual.
void NoteInterrupts();
// Whether an interrupt was noted since NoteInterrupts.
bool InterruptNoted();

}  // namespace ardvix::platform
