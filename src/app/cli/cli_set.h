// `ardvix set MAC`: one device's new network settings, through the window's engine.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_context.h"

namespace ardvix::app {

inline constexpr const char* kSetHelp =
    "Usage: ardvix set MAC (--address A --mask M --gateway G | --dhcp)\n"
    "                  [--password-file FILE] [--interface NAME]\n"
    "\n"
    "Finds the device, has it confirm the password, probes the new address on the device's\n"
    "segment (a host holding it stops the change), sends the change, and finds the device\n"
    "again to see it answer with its new settings.\n"
    "The password is read from FILE (its first line), else from standard input when that is\n"
    "not a terminal, else asked on the terminal without echo; never from the command line.\n"
    "\n"
    "Exit status: 0 changed and listed with the new settings, 1 device not found (or no\n"
    "network), 2 usage error or bad input (nothing sent), 3 password refused, 4 address in\n"
    "use, 5 no answer (nothing changed), 6 sent but not confirmed (it may have changed),\n"
    "7 device error, 8 changed but not listed with the new settings afterwards.\n";

int RunSet(CliContext& c, const std::vector<std::string>& args);

}  // namespace ardvix::app
