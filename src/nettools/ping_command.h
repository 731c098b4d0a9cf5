// "Ping": flushes the ARP cache, then runs the system's ping on the address in the
// "IP Address" field and shows its output. UI thread; blocks while the command runs.
// When the selected device's interface is known, ping is bound to it (-I): the echo
// requests then leave on the device's segment, on-link, so a camera just moved into another
// subnet answers even on a PC without a route there (a field laptop without a default route).
#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/host_info.h"
#include "platform/window.h"
#include "ui/operator_output.h"

namespace ardvix::nettools {

// Four echo requests: the system's ping would otherwise never end.
inline constexpr const char* kPingCommandFormat = "ping -c 4 %d.%d.%d.%d";
inline constexpr const char* kPingOnInterfaceFormat = "ping -c 4 -I %s %d.%d.%d.%d";

// The name of the interface with this index, when it is safe to put on a command line
// (Linux allows shell characters in interface names); empty otherwise.
std::string InterfaceNameForCommand(const std::vector<platform::InterfaceInfo>& interfaces,
                                    int interface_index);

class PingCommand {
 public:
  PingCommand(platform::Window& window, protocol::OperatorOutput& out,
              platform::CommandInterpreter& shell, platform::HostInfo& host)
      : window_(window), out_(out), shell_(shell), host_(host) {}

  // interface_index: the PC's interface the selected device answered on (0: not known).
  void Run(int interface_index);

 private:
  platform::Window& window_;
  protocol::OperatorOutput& out_;
  platform::CommandInterpreter& shell_;
  platform::HostInfo& host_;
  std::string command_text_;
};

}  // namespace ardvix::nettools
