// "Ping": flushes the ARP cache, then runs the system's ping on the address in the
// "IP Address" field: on Linux the program waits for it (UI thread, blocked) and shows its
// output; on Windows it runs in a console window of its own (ping_command_line.h).
// When the selected device's interface is known, ping is bound to it (-I, -S): the echo
// requests then leave on the device's segment, on-link, so a camera just moved into another
// subnet answers even on a PC without a route there (a field laptop without a default route).
#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/host_info.h"
#include "platform/window.h"
#include "window/main_window_view.h"

namespace ardvix::window {

class PingCommand {
 public:
  PingCommand(MainWindowView& view, platform::CommandInterpreter& shell, platform::HostInfo& host)
      : view_(view), shell_(shell), host_(host) {}

  // interface_index: the PC's interface the selected device answered on (0: not known).
  void Run(int interface_index);
  // The same for a given address (a row of the list) instead of the field's.
  void RunFor(const platform::IpAddressParts& address, int interface_index);

 private:
  MainWindowView& view_;
  platform::CommandInterpreter& shell_;
  platform::HostInfo& host_;
  std::string command_text_;
};

}  // namespace ardvix::window
