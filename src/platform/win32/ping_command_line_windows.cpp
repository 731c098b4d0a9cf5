#include <cstdio>

#include "platform/ping_command_line.h"

namespace ardvix::platform {

// Windows' ping in a console window of its own, as Windows programs show it. The source
// address (-S) is the adapter's own address: Windows' ping names no interface by name.
PingCommandLine PingCommandLineFor(const std::vector<platform::InterfaceInfo>& interfaces,
                                   int interface_index, const platform::IpAddressParts& p) {
  char text[64];
  std::snprintf(text, sizeof text, "ping -n 4 %d.%d.%d.%d", p.part[0], p.part[1], p.part[2],
                p.part[3]);
  std::string line = text;
  if (interface_index > 0) {
    for (const platform::InterfaceInfo& nic : interfaces) {
      if (nic.index != interface_index || nic.address == 0) continue;
      line = "ping -n 4 -S " + platform::DottedQuad(nic.address) + line.substr(9);
      break;
    }
  }
  return {line, true};
}

}  // namespace ardvix::platform
