// `ardvix find`: discovery from a terminal, one line per device.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_context.h"

namespace ardvix::app {

// Printed by RunFind for --help. The exit statuses it lists are the ones RunFind returns: kExitOk,
// kExitNotFound and kExitUsage.
inline constexpr const char* kFindHelp =
    "Usage: ardvix find [--format table|csv|json] [--interface NAME]\n"
    "\n"
    "Broadcasts the discovery request and a WS-Discovery probe on every interface (as IP\n"
    "Find does), waits for the answers to settle, and prints one line per device (per MAC):\n"
    "address, MAC, gateway, mask, boot protocol, login ID, web port, the PC's interface it\n"
    "answered on, the MAC's vendor, how it was found (announcement, ONVIF or both), and\n"
    "also_at: the other addresses the same MAC answered from, comma-separated (empty for a\n"
    "device of its own; set and plan refuse to change a MAC that more than one device answers\n"
    "with). An ONVIF-only device gives its address, MAC, name and hardware (as its ID) and\n"
    "web port.\n"
    "\n"
    "  --format F        table (default, aligned columns), csv (RFC 4180 with a header) or\n"
    "                    json (one array; the login ID's bytes also in hex as id_hex)\n"
    "  --interface NAME  only devices that answer on this interface\n"
    "\n"
    "Exit status: 0 devices were found, 1 none answered (or no network), 2 usage error.\n";

// args[0] is the command word; options are parsed from args[1] on, and an ExitStatus is returned.
int RunFind(CliContext& c, const std::vector<std::string>& args);

}  // namespace ardvix::app
