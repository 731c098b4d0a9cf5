#pragma once

// The host's name and a name's IPv4 addresses through the socket library's own calls
// (gethostname, getaddrinfo), which Linux and Winsock spell alike: one copy for both
// systems' HostInfo.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ardvix::platform {

// This PC's host name; nullopt when the system gives none.
std::optional<std::string> SocketHostName();
// The IPv4 addresses (host byte order) the resolver gives for name, each once, in the
// resolver's order; nullopt when it gives none.
std::optional<std::vector<uint32_t>> SocketResolveIpv4(const std::string& name);

}  // namespace ardvix::platform
