/*
 * Checks a static address, mask and gateway in a fixed order and returns the first refusal with an
 * operator message, or an empty AddressCheck when every check passes. The mask comes first because
 * the subnet, its network and its broadcast address are derived from it and used by the later
 * steps. NonUnicastKind sorts addresses by their first octet, and SubnetEdge serves both the
 * address and the gateway.
 */
#include "site/address_rule.h"

#include "platform/host_info.h"
#include "site/readdress_plan.h"

namespace ardvix::site {

namespace {

using platform::DottedQuad;

AddressCheck Refused(AddressVerdict verdict, std::string message) {
  return {verdict, std::move(message)};
}

// The subnet's own or broadcast address where a host address is needed ("the address",
// "the gateway"); nullopt for a host of the subnet.
std::optional<AddressCheck> SubnetEdge(AddressVerdict is_network, AddressVerdict is_broadcast,
                                       const std::string& role, uint32_t value, uint32_t network,
                                       uint32_t broadcast, const std::string& subnet) {
  // Only the two edge addresses are refused here; any other value passes.
  if (value != network && value != broadcast) return std::nullopt;
  const bool at_network = value == network;
  return Refused(at_network ? is_network : is_broadcast,
                 role + " " + DottedQuad(value) + " is the " +
                     (at_network ? "network" : "broadcast") + " address of " + subnet +
                     ", not a host address");
}

}  // namespace

const char* NonUnicastKind(uint32_t address) {
  const uint32_t first = address >> 24;
  // Tested before the 240/4 range so that the limited broadcast gets its own wording.
  if (address == 0xFFFFFFFFu) return "the limited broadcast address";
  if (first == 0) return "an address of \"this network\" (0.0.0.0/8)";
  if (first == 127) return "a loopback address";
  if (first >= 224 && first <= 239) return "a multicast address";
  if (first >= 240) return "a reserved address (240.0.0.0/4)";
  return nullptr;
}

AddressCheck CheckStaticSettings(uint32_t address, uint32_t mask, uint32_t gateway) {
  // Two host addresses at least: a /31 has only its network and broadcast address.
  if (!IsUsableNetmask(mask) || ~mask < 3) {
    return Refused(AddressVerdict::kBadMask,
                   "the mask " + DottedQuad(mask) +
                       " is not a usable subnet mask (its one bits must be contiguous from the "
                       "top and leave room for at least two hosts)");
  }
  const uint32_t network = address & mask;
  const uint32_t broadcast = network | ~mask;
  const std::string subnet = DottedQuad(network) + "/" + DottedQuad(mask);
  if (const char* kind = NonUnicastKind(address)) {
    return Refused(
        AddressVerdict::kAddressNotUnicast,
        "the address " + DottedQuad(address) + " is " + kind + ", which no device can hold");
  }
  if (auto refused =
          SubnetEdge(AddressVerdict::kAddressIsNetwork, AddressVerdict::kAddressIsBroadcast,
                     "the address", address, network, broadcast, "its subnet " + subnet)) {
    return std::move(*refused);
  }
  if (const char* kind = NonUnicastKind(gateway)) {
    return Refused(
        AddressVerdict::kGatewayNotUnicast,
        "the gateway " + DottedQuad(gateway) + " is " + kind + ", which no router can hold");
  }
  // The gateway's network part must equal the address's network part.
  if ((gateway & mask) != network) {
    return Refused(AddressVerdict::kGatewayOutsideSubnet,
                   "the gateway " + DottedQuad(gateway) + " is outside the subnet " + subnet +
                       " of the address " + DottedQuad(address));
  }
  if (auto refused =
          SubnetEdge(AddressVerdict::kGatewayIsNetwork, AddressVerdict::kGatewayIsBroadcast,
                     "the gateway", gateway, network, broadcast, "the subnet " + subnet)) {
    return std::move(*refused);
  }
  // Only reached when the gateway is already a host of the same subnet.
  if (gateway == address) {
    return Refused(AddressVerdict::kGatewayIsAddress,
                   "the gateway " + DottedQuad(gateway) + " is the device's own address");
  }
  return {};
}

// Keeps only the message of the first refusal and drops the verdict.
std::optional<std::string> StaticSettingsRefusal(uint32_t address, uint32_t mask,
                                                 uint32_t gateway) {
  AddressCheck check = CheckStaticSettings(address, mask, gateway);
  if (check.ok()) return std::nullopt;
  return std::move(check.message);
}

}  // namespace ardvix::site
