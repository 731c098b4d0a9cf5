// The PC's host name, name resolution (Winsock) and IPv4 adapters (IP Helper).
// Needs the socket layer started (WSAStartup).
#pragma once

#include "platform/host_info.h"

namespace ardvix::platform::win32 {

class Win32HostInfo : public HostInfo {
 public:
  std::optional<std::string> HostName() override;
  std::optional<std::vector<uint32_t>> ResolveIpv4(const std::string& name) override;
  std::vector<InterfaceInfo> Ipv4Interfaces() override;
};

}  // namespace ardvix::platform::win32
