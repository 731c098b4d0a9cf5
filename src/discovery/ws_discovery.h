// WS-Discovery (SOAP-over-UDP) as IP Find uses it: the Probe for NetworkVideoTransmitter
// devices that goes to 239.255.255.250 port 3702 beside the announcement request, and the
// ProbeMatches that devices send back to the probing socket.
//
// A ProbeMatches datagram is outside input: it is read by the platform's bounded XML reader
// (at most kMaxProbeMatchBytes, no DTD or entity, bounded nesting), and only the few
// elements below are taken from it. Anything else is refused with a reason for the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/device_text.h"

namespace ardvix::discovery {

inline constexpr const char* kWsDiscoveryAddress = "239.255.255.250";
inline constexpr uint16_t kWsDiscoveryPort = 3702;
// Real ProbeMatches are a few KiB; a larger datagram is dropped unread.
inline constexpr size_t kMaxProbeMatchBytes = 32 * 1024;
// Devices listed in one ProbeMatches at most; more are not taken.
inline constexpr size_t kMaxMatchesPerReply = 16;

// One device's match.
struct ProbeMatch {
  std::string endpoint;             // EndpointReference/Address, e.g. urn:uuid:...
  std::vector<std::string> types;   // the QNames of Types, as written
  std::vector<std::string> scopes;  // the URIs of Scopes
  std::vector<std::string> xaddrs;  // the URLs of XAddrs
};

struct ProbeMatches {
  std::string relates_to;  // the MessageID of the probe it answers
  std::vector<ProbeMatch> matches;
};

struct ProbeMatchesResult {
  std::optional<ProbeMatches> value;
  std::string error;  // why the datagram was refused
};

// The Probe with the given MessageID (urn:uuid:...), as UTF-8 bytes.
std::string BuildProbe(std::string_view message_id);

// A fresh MessageID: urn:uuid: and a random (version 4) UUID.
std::string NewMessageId();

// Reads a ProbeMatches datagram. It has to be a SOAP 1.2 envelope whose header carries the
// ProbeMatches action and a RelatesTo, and whose body holds ProbeMatches.
ProbeMatchesResult ParseProbeMatches(std::span<const uint8_t> datagram);

// The value of the first ONVIF scope onvif://www.onvif.org/<kind>/<value> (kind "name",
// "hardware", ...), percent-decoded; empty when there is none. Any bytes: "%FF" gives 0xFF.
std::string ScopeValue(const std::vector<std::string>& scopes, std::string_view kind);

// The same value as a device's text: its bytes, and a display text that is valid UTF-8.
protocol::DeviceText ScopeText(const std::vector<std::string>& scopes, std::string_view kind);

// The IPv4 address (host byte order) of an XAddr URL (http://a.b.c.d[:port]/...), or
// nullopt for a host name, an IPv6 address or anything else.
std::optional<uint32_t> XAddrHost(std::string_view url);

// The XAddr that speaks for the answer's sender: the first URL whose IPv4 host is the
// address the datagram came from (host byte order). nullopt when none names it: a device
// answers for itself, and a match that names another host (a router, a broadcast or
// multicast address) stands for nobody on the wire.
std::optional<std::string> XAddrOfSender(const std::vector<std::string>& xaddrs, uint32_t source);

// Whether an answer's sender may stand for a device, and so be listed and sent the directed
// probe: a unicast host address, not 0.0.0.0/8, loopback, multicast, class E or
// 255.255.255.255, nor the network or broadcast address of the receiving interface's
// subnet (interface address and netmask in host byte order; netmask 0: not known).
bool IsHostOnSegment(uint32_t address, uint32_t interface_address, uint32_t netmask);

// The port of an XAddr URL (80 when it names none); 0 when it is not a URL with a host.
uint16_t XAddrPort(std::string_view url);

}  // namespace ardvix::discovery
