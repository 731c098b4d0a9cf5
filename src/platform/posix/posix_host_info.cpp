/*
 * Forwards the host name, IPv4 name resolution and interface listing to the shared helpers, adding
 * no logic of its own.
 */
#include "platform/posix/posix_host_info.h"

#include "platform/posix/ipv4_interfaces.h"
#include "platform/socket_host_names.h"

namespace ardvix::platform {

std::optional<std::string> PosixHostInfo::HostName() { return SocketHostName(); }

std::optional<std::vector<uint32_t>> PosixHostInfo::ResolveIpv4(const std::string& name) {
  return SocketResolveIpv4(name);
}

std::vector<InterfaceInfo> PosixHostInfo::Ipv4Interfaces() { return ListIpv4Interfaces(); }

}  // namespace ardvix::platform
