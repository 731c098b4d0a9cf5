/*
 * Asks the socket library for this host's name and for a name's IPv4 addresses, with the same
 * calls on Linux and Winsock. The addresses are gathered in the resolver's order, and
 * DistinctResolvedAddresses then turns that list into the result.
 */
#include "platform/socket_host_names.h"

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>
#endif

#include "platform/host_info.h"

namespace ardvix::platform {

std::optional<std::string> SocketHostName() {
  char name[256] = {};
  // One byte is held back from gethostname, so the zeroed buffer's last byte stays 0 and the name
  // always ends in a NUL, even when it is cut short.
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

std::optional<std::vector<uint32_t>> SocketResolveIpv4(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return std::nullopt;
  std::vector<uint32_t> listed;
  for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
    const uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    listed.push_back(address);
  }
  freeaddrinfo(list);
  return DistinctResolvedAddresses(listed);
}

}  // namespace ardvix::platform
