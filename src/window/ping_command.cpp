/*
 * Builds and runs the system's ping for one address. The ARP cache is flushed first, and an
 * address with fewer than four parts is refused. The command then either opens its own console or
 * runs blocking, with its output shown in a text window.
 */
#include "window/ping_command.h"

#include "platform/arp_cache_flush.h"
#include "platform/ping_command_line.h"

namespace ardvix::window {

void PingCommand::Run(int interface_index) {
  RunFor(view_.ReadAddress(AddressBox::kAddress), interface_index);
}

void PingCommand::RunFor(const platform::IpAddressParts& p, int interface_index) {
  // The flush runs even when the address is refused just below.
  shell_.Run(platform::kArpFlushCommand);
  if (p.filled != 4) {
    view_.ShowMessage("Incorrect network configuration");
    return;
  }
  const platform::PingCommandLine line =
      platform::PingCommandLineFor(host_.Ipv4Interfaces(), interface_index, p);
  command_text_ = line.text;
  if (line.own_console) {
    if (!shell_.StartInConsole(command_text_)) {
      view_.ShowMessage("The ping command could not be started.");
    }
    return;
  }
  const platform::CommandResult result = shell_.Run(command_text_);
  // A desktop program has no console: the output gets a window of its own.
  std::string output = result.output;
  if (result.exit_status < 0) output += "\nThe ping command could not be started.";
  view_.ShowTextWindow(command_text_, output);
}

}  // namespace ardvix::window
