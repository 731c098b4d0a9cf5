// `ardvix find`: discovery from a terminal, one line per device.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_context.h"

namespace ardvix::app {

inline constexpr const char* kFindHelp =
    "Usage: ardvix find [--format table|csv|json] [--interface NAME]\n"
    "\n"
    "Broadcasts the discovery request on every interface (as IP Find does), waits for the\n"
    "answers to settle, and prints one line per device: address, MAC, gateway, mask, boot\n"
    "protocol, login ID, web port and the PC's interface it answered on.\n"
    "\n"
    "  --format F        table (default, aligned columns), csv (RFC 4180 with a header) or\n"
    "                    json (one array; the login ID's bytes also in hex as id_hex)\n"
    "  --interface NAME  only devices that answer on this interface\n"
    "\n"
    "Exit status: 0 devices were found, 1 none answered (or no network), 2 usage error.\n";

int RunFind(CliContext& c, const std::vector<std::string>& args);

}  // namespace ardvix::app
