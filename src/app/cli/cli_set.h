// `ardvix set MAC`: one device's new network settings, through the window's engine.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_context.h"

namespace ardvix::app {

// Printed whole by RunSet on --help, before the MAC and the settings are checked.
inline constexpr const char* kSetHelp =
    "Usage: ardvix set MAC (--address A --mask M --gateway G | --dhcp)\n"
    "                  [--password-file FILE] [--interface NAME]\n"
    "\n"
    "Finds the device, has it confirm the password, probes the new address on the device's\n"
    "segment (a host holding it stops the change; the device's own address is not probed),\n"
    "sends the change, and finds the device again to see it answer with its new settings.\n"
    "The address must be a host address of its subnet (not the subnet's network or broadcast\n"
    "address, not 0/8, loopback, multicast or 240/4), the gateway a host of the same subnet.\n"
    "A MAC that more than one device answers with is not changed: the change would reach\n"
    "every one of them.\n"
    "The password is read from FILE (its first line), else from standard input when that is\n"
    "not a terminal, else asked on the terminal without echo; never from the command line.\n"
    "It must not be empty (unless the device is in its initial state) nor longer than 10\n"
    "bytes.\n"
    "\n"
    "Exit status: 0 changed and listed with the new settings, 1 device not found (or no\n"
    "network), 2 usage error or bad input (nothing sent), 3 password refused, 4 address in\n"
    "use, 5 no answer (nothing changed), 6 sent but not confirmed (it may have changed),\n"
    "7 device error, 8 changed but not listed with the new settings afterwards, 9 more than\n"
    "one device answers with the MAC (nothing sent).\n";

// Runs 'ardvix set' and returns its exit status. Usage errors, refused settings, a clone and an
// empty password all return before any change is sent, and the device is searched for again only
// after an outcome of changed or sent-unconfirmed.
int RunSet(CliContext& c, const std::vector<std::string>& args);

}  // namespace ardvix::app
