/*
 * Gives the host name and name resolution through the shared socket helpers, and lists IPv4
 * interfaces from GetAdaptersAddresses. Each IPv4 unicast address of each adapter becomes an
 * InterfaceInfo of its own, so an adapter with two addresses appears twice with the same index.
 */
#include "platform/win32/win32_host_info.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include <vector>

#include "platform/socket_host_names.h"
#include "platform/win32/wide_text.h"

namespace ardvix::platform::win32 {

std::optional<std::string> Win32HostInfo::HostName() { return SocketHostName(); }

std::optional<std::vector<uint32_t>> Win32HostInfo::ResolveIpv4(const std::string& name) {
  return SocketResolveIpv4(name);
}

namespace {

uint32_t PrefixToMask(unsigned prefix) {
  if (prefix == 0) return 0;
  if (prefix >= 32) return 0xFFFFFFFFu;
  // Sets the top prefix bits: a prefix of 24 gives ~(2^8 - 1) = 0xFFFFFF00. Zero and 32 or more
  // are handled apart because shifting a 32-bit value by 32 is undefined.
  return ~((1u << (32 - prefix)) - 1u);
}

}  // namespace

std::vector<InterfaceInfo> Win32HostInfo::Ipv4Interfaces() {
  std::vector<InterfaceInfo> interfaces;
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG status = ERROR_BUFFER_OVERFLOW;
  // The table can grow between the two calls: a few tries with the size asked for.
  for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    status = GetAdaptersAddresses(
        AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (status != NO_ERROR) return interfaces;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
       adapter = adapter->Next) {
    for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
      const sockaddr* address = unicast->Address.lpSockaddr;
      if (address == nullptr || address->sa_family != AF_INET) continue;
      InterfaceInfo info;
      // The friendly name comes first; the ANSI adapter name is used only when that is empty.
      info.name = Narrow(adapter->FriendlyName ? adapter->FriendlyName : L"");
      if (info.name.empty()) info.name = adapter->AdapterName ? adapter->AdapterName : "";
      info.index = static_cast<int>(adapter->IfIndex);
      info.address = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
      info.netmask = PrefixToMask(unicast->OnLinkPrefixLength);
      info.up = adapter->OperStatus == IfOperStatusUp;
      info.loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
      // Any adapter that is not loopback, PPP or a tunnel is taken to support broadcast.
      info.broadcast =
          !info.loopback && adapter->IfType != IF_TYPE_PPP && adapter->IfType != IF_TYPE_TUNNEL;
      interfaces.push_back(std::move(info));
    }
  }
  return interfaces;
}

}  // namespace ardvix::platform::win32
