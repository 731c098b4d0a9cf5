// The command line's commands: find, set and plan, on the same engine as the window.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_context.h"

namespace ardvix::app {

// Whether args (without the program name) name a command rather than the window's options.
bool IsCliCommand(const std::vector<std::string>& args);
int RunCliCommand(CliContext& c, const std::vector<std::string>& args);

}  // namespace ardvix::app
