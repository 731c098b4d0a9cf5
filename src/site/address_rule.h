// The one rule for the network settings a device may be given, for every way of changing
// them (the window's change, the batch, `set`, plans), checked before anything is sent.
//
// The address must be a unicast host address of its subnet: not in 0.0.0.0/8 ("this
// network"), 127.0.0.0/8 (loopback), 224.0.0.0/4 (multicast) or 240.0.0.0/4 (reserved, with
// the limited broadcast 255.255.255.255), and neither the subnet's own (network) address nor
// its broadcast address. The mask must be contiguous and leave at least two host addresses:
// a /31 or /32 has no host range in the classic sense and no camera is set up as a
// point-to-point link, so both are refused. The gateway must be a host of the same subnet by
// the same rules, and not the device's own address.
//
// Addresses are IPv4 in host byte order. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ardvix::site {

enum class AddressVerdict {
  kOk,
  kBadMask,               // not contiguous, or no room for two hosts
  kAddressNotUnicast,     // this network, loopback, multicast or reserved
  kAddressIsNetwork,      // the subnet's own address
  kAddressIsBroadcast,    // the subnet's broadcast address
  kGatewayNotUnicast,     // as for the address
  kGatewayOutsideSubnet,  // not in the address's subnet
  kGatewayIsNetwork,      // the subnet's own address
  kGatewayIsBroadcast,    // the subnet's broadcast address
  kGatewayIsAddress,      // the device's own address
};

struct AddressCheck {
  AddressVerdict verdict = AddressVerdict::kOk;
  // Why the settings are refused, for the operator ("the address 224.0.0.5 is a multicast
  // address ..."), lower case first so that a caller can put it after its own prefix; empty
  // when they are accepted.
  std::string message;
  bool ok() const { return verdict == AddressVerdict::kOk; }
};

AddressCheck CheckStaticSettings(uint32_t address, uint32_t mask, uint32_t gateway);

// The same rule for a caller that only needs the reason: nullopt when the settings may go.
std::optional<std::string> StaticSettingsRefusal(uint32_t address, uint32_t mask, uint32_t gateway);

// What kind of address no device can hold ("multicast", "loopback", ...); nullptr for an
// address that may be a unicast host address.
const char* NonUnicastKind(uint32_t address);

}  // namespace ardvix::site
