#include <cstdio>

#include "platform/ping_command_line.h"

namespace ardvix::platform {

namespace {

constexpr const char* kPingCommandFormat = "ping -c 4 %d.%d.%d.%d";
constexpr const char* kPingOnInterfaceFormat = "ping -c 4 -I %s %d.%d.%d.%d";

// The name of the interface with this index, when it is safe to put on a command line
// (Linux allows shell characters in interface names); empty otherwise.
std::string InterfaceNameForCommand(const std::vector<platform::InterfaceInfo>& interfaces,
                                    int interface_index) {
  if (interface_index <= 0) return {};
  for (const platform::InterfaceInfo& nic : interfaces) {
    if (nic.index != interface_index) continue;
    if (nic.name.empty() || nic.name.size() > 15) return {};
    for (const char c : nic.name) {
      const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '@';
      if (!safe) return {};
    }
    return nic.name;
  }
  return {};
}

}  // namespace

// A desktop program has no console on Linux: the output gets a window of its own.
PingCommandLine PingCommandLineFor(const std::vector<platform::InterfaceInfo>& interfaces,
                                   int interface_index, const platform::IpAddressParts& p) {
  char text[64];
  const std::string nic = InterfaceNameForCommand(interfaces, interface_index);
  if (nic.empty()) {
    std::snprintf(text, sizeof text, kPingCommandFormat, p.part[0], p.part[1], p.part[2],
                  p.part[3]);
  } else {
    std::snprintf(text, sizeof text, kPingOnInterfaceFormat, nic.c_str(), p.part[0], p.part[1],
                  p.part[2], p.part[3]);
  }
  return {text, false};
}

}  // namespace ardvix::platform
