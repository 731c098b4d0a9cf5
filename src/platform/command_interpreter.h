// Runs a command line through the system's command interpreter (/bin/sh -c) and waits for
// it to end. Threads: the caller's thread blocks until the command has ended.
#pragma once

#include <string>

namespace ardvix::platform {

struct CommandResult {
  int exit_status = -1;  // -1 when the command could not be started
  std::string output;    // standard output and standard error together
};

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  virtual CommandResult Run(const std::string& command_line) = 0;
  // Starts the command line in a console window of its own, which stays open for the
  // operator to read after the command has ended, and returns at once (the output is not
  // read). False when it could not be started, or when programs of this system have no
  // console of their own (Linux desktops: the default).
  virtual bool StartInConsole(const std::string& /*command_line*/) { return false; }
};

}  // namespace ardvix::platform
