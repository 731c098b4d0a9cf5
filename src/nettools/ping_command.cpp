/*
 * Runs the Ping action. PingCommand::Run flushes the ARP cache through the shell and reads the IP
 * address field. It then builds a ping command, bound to the device's interface when
 * InterfaceNameForCommand gives a name, runs it and shows the command and its output in a window.
 */
#include "nettools/ping_command.h"

#include <cstdio>

#include "nettools/arp_cache_flush.h"
#include "ui/control_ids.h"

namespace ardvix::nettools {

std::string InterfaceNameForCommand(const std::vector<platform::InterfaceInfo>& interfaces,
                                    int interface_index) {
  // An index of 0 or below means no interface is known, and the command is left unbound.
  if (interface_index <= 0) return {};
  for (const platform::InterfaceInfo& nic : interfaces) {
    if (nic.index != interface_index) continue;
    if (nic.name.empty() || nic.name.size() > 15) return {};
    // Every character must be a letter, a digit or one of . _ - @, so nothing the shell reads
    // specially reaches the command line; any other name gives an empty result.
    for (const char c : nic.name) {
      const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '@';
      if (!safe) return {};
    }
    return nic.name;
  }
  return {};
}

void PingCommand::Run(int interface_index) {
  shell_.Run(nettools::kArpFlushCommand);
  const platform::IpAddressParts p = window_.GetIpAddress(window::IDC_IP_ADDRESS);
  if (p.filled != 4) {
    out_.ShowMessage("Incorrect network configuration");
    return;
  }
  char text[64];
  const std::string nic = InterfaceNameForCommand(host_.Ipv4Interfaces(), interface_index);
  if (nic.empty()) {
    std::snprintf(text, sizeof text, kPingCommandFormat, p.part[0], p.part[1], p.part[2],
                  p.part[3]);
  } else {
    std::snprintf(text, sizeof text, kPingOnInterfaceFormat, nic.c_str(), p.part[0], p.part[1],
                  p.part[2], p.part[3]);
  }
  command_text_ = text;
  const platform::CommandResult result = shell_.Run(command_text_);
  // A desktop program has no console: the output gets a window of its own.
  std::string output = result.output;
  if (result.exit_status < 0) output += "\nThe ping command could not be started.";
  window_.ShowTextWindow(command_text_, output);
}

}  // namespace ardvix::nettools
