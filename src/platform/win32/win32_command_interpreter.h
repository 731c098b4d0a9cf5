// Runs a command line through cmd.exe /c, without a console window, with standard output
// and standard error captured together and standard input empty (nothing may wait for the
// operator's typing).
#pragma once

#include "platform/command_interpreter.h"

namespace ardvix::platform::win32 {

class Win32CommandInterpreter : public CommandInterpreter {
 public:
  // exit_status: the command's exit code; -1 when cmd.exe could not be started. The output
  // is the console's bytes, in the console's code page.
  CommandResult Run(const std::string& command_line) override;
  // cmd.exe /k in a new console (CREATE_NEW_CONSOLE): the window stays until the operator
  // closes it.
  bool StartInConsole(const std::string& command_line) override;
};

}  // namespace ardvix::platform::win32
