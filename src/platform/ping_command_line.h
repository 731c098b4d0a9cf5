// The system's ping for the Ping command: its command line and how it is shown. Each system
// has its own (ping_command_line_linux.cpp, ping_command_line_windows.cpp; the build picks
// one).
#pragma once

#include <string>
#include <vector>

#include "platform/host_info.h"
#include "platform/window.h"

namespace ardvix::platform {

struct PingCommandLine {
  std::string text;
  // true: the command runs in a console window of its own (CommandInterpreter::
  // StartInConsole); false: the program waits for it and shows its output.
  bool own_console = false;
};

// Four echo requests to the address (the system's ping would otherwise never end), from the
// interface with this index when it is known (interface_index > 0) and can be named safely.
PingCommandLine PingCommandLineFor(const std::vector<platform::InterfaceInfo>& interfaces,
                                   int interface_index, const platform::IpAddressParts& address);

}  // namespace ardvix::platform
