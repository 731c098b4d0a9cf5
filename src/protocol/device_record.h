// A device announcement as the seven texts of one row of the device list, in column order.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ardvix::protocol {

// The web port text of a device in its initial-settings state: it takes no password for
// a static change and no video settings.
inline constexpr const char* kInitialStateWebPort = "one";

// Whether two texts are equal when ASCII letters are taken in either case.
inline bool EqualsAsciiCaseless(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct DeviceRecord {
  std::string ipAddress;
  std::string macAddress;
  std::string gateway;
  std::string subnetMask;
  std::string bootProto;
  std::string id;
  std::string webPort;

  bool IsInitialState() const { return webPort == kInitialStateWebPort; }
  // The announced mode. Devices write it in either case ("dhcp", "DHCP"): it is compared
  // here, once, without regard to case.
  bool AnnouncesStatic() const { return EqualsAsciiCaseless(bootProto, "static"); }
  bool AnnouncesDhcp() const { return EqualsAsciiCaseless(bootProto, "dhcp"); }

  std::array<std::string, 7> Cells() const {
    return {ipAddress, macAddress, gateway, subnetMask, bootProto, id, webPort};
  }
};

}  // namespace ardvix::protocol
