// What the simulated ONVIF devices do with a WS-Discovery probe (port 3702): each device with
// an ONVIF profile that hears a Probe for NetworkVideoTransmitter devices (or for any type)
// answers with a ProbeMatches that names the probe's MessageID in RelatesTo, its scopes and
// its XAddrs; the profile's faults make that answer late, malformed, oversize, for another
// probe, or sent from another address. No sockets here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device.h"
#include "responder.h"

namespace camsim {

// The MessageID of a Probe that asks for NetworkVideoTransmitter devices (or names no type);
// nullopt for anything else (a ProbeMatches, a Hello, a malformed datagram).
std::optional<std::string> ProbeMessageId(const std::vector<uint8_t>& datagram);

// The device's ProbeMatches answering message_id, as it is sent (faults applied).
std::vector<uint8_t> ProbeMatchesFor(const Device& device, const std::string& message_id);

// The devices' answers to one datagram on port 3702: one per ONVIF device that hears it,
// sent from the profile's reply_from when it has one.
// A datagram from one of the devices' own addresses (the segment looping back a multicast)
// is answered by nobody.
std::vector<Reply> RespondToProbe(const std::vector<Device>& devices, const Request& request,
                                  const Hears& hears = {});

}  // namespace camsim
