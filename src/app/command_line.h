// The program's few command-line options. The window itself takes no command line; these
// only answer the questions a package manager, a menu or an operator asks of a program,
// and they answer them without opening a window or touching the network.
#pragma once

#include <string>
#include <vector>

namespace ardvix::app {

struct CommandLineAction {
  bool run_window = false;  // no option: open the main window
  int exit_status = 0;      // when not run_window: the status to end with
  std::string out;          // text for standard output
  std::string err;          // text for standard error
};

// args excludes the program name.
CommandLineAction ParseCommandLine(const std::vector<std::string>& args);

}  // namespace ardvix::app
