// The PC's network-configuration report: every interface that can reach a network (up, not
// loopback, with an IPv4 address) with its address and its dotted subnet mask, in the
// system's order. Loopback and interfaces that are down are left out, so a PC without a
// network gives a report without a mask and start-up says so. The program writes the report
// itself, since no configuration command can be relied on to exist on every system.
#pragma once

#include <string>
#include <vector>

#include "platform/host_info.h"

namespace ardvix::nettools {

// True for the interfaces the report lists.
bool IsReported(const platform::InterfaceInfo& interface_info);

std::string FormatInterfaceReport(const std::vector<platform::InterfaceInfo>& interfaces);

// Writes the report, replacing the file. Returns false when it could not be written whole.
bool WriteInterfaceReport(const std::string& path,
                          const std::vector<platform::InterfaceInfo>& interfaces);

}  // namespace ardvix::nettools
