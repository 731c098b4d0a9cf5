/*
 * Runs one IP Find press of WS-Discovery. Start opens a fresh socket and builds the probe,
 * SendCopy sends it to the multicast group, and each readable event calls ReceiveOne. ReceiveOne
 * checks the answer, then either lists a device with the MAC from the neighbour table or parks it
 * in pending_. LookUpPending rereads the table for parked devices until it finds a MAC or gives
 * up. found_, pending_ and directed_ hold addresses for this press only, so each device is listed,
 * parked or sent a directed probe at most once. Close, which Start calls first, empties all three.
 */
#include "discovery/onvif_probe.h"

#include <cstdio>
#include <span>

#include "discovery/ws_discovery.h"

namespace ardvix::discovery {

// Either scope alone is returned as it is; "Cam1" with "X1" gives "Cam1 (X1)", and two empty
// scopes give the empty name.
protocol::DeviceText OnvifLabel(const OnvifDevice& device) {
  const std::string& name = device.name.raw();
  const std::string& hardware = device.hardware.raw();
  if (hardware.empty()) return device.name;
  if (name.empty()) return device.hardware;
  // The label's bytes: its display text is the two display texts around the brackets.
  return protocol::DeviceText::FromUtf8(name + " (" + hardware + ")");
}

OnvifProbe::OnvifProbe(platform::UdpSocketFactory& udp, platform::HostInfo& host,
                       platform::NeighbourTable& neighbours)
    : udp_(udp), host_(host), neighbours_(neighbours) {}

OnvifProbe::~OnvifProbe() = default;

void OnvifProbe::Start(std::function<void()> on_readable) {
  // Closes the last press's socket and forgets its addresses before the new MessageID is made.
  Close();
  message_id_ = NewMessageId();
  probe_ = BuildProbe(message_id_);
  interfaces_ = host_.Ipv4Interfaces();
  socket_ = udp_.CreateUdpSocket();
  // A socket that fails to open stays held but closed: is_open is false, so sends and receives do
  // nothing and no callback is set.
  if (!socket_->Open()) return;
  socket_->SetReadableCallback(std::move(on_readable));
}

bool OnvifProbe::SendCopy() {
  if (!is_open()) return false;
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(probe_.data()), probe_.size());
  // A negative result from SendTo means the copy was not sent.
  return socket_->SendTo(bytes, kWsDiscoveryAddress, kWsDiscoveryPort) >= 0;
}

void OnvifProbe::SendDirected(const OnvifDevice& device) {
  if (!is_open()) return;
  // Once per address and press: the system's own address resolution, which the probe sets
  // off, already asks the device again while it is silent.
  if (!directed_.insert(device.address).second) return;
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(probe_.data()), probe_.size());
  // Index 0 means the interface is not known, so the system's routing picks the way out.
  if (device.interface_index > 0) {
    socket_->SendToInterface(bytes, device.address, kWsDiscoveryPort, device.interface_index);
  } else {
    socket_->SendTo(bytes, device.address, kWsDiscoveryPort);
  }
}

void OnvifProbe::Close() {
  if (socket_) socket_->Close();
  pending_.clear();
  found_.clear();
  directed_.clear();
}

bool OnvifProbe::is_open() const { return socket_ && socket_->IsOpen(); }

std::optional<std::string> OnvifProbe::MacOf(uint32_t address, int interface_index) {
  auto entry = neighbours_.Lookup(address, interface_index);
  // A device that answered on an interface the system did not name may be on any link.
  if (!entry && interface_index != 0) entry = neighbours_.Lookup(address, 0);
  // Failed or incomplete entries and all-zero addresses give no MAC, so the device stays pending.
  if (!entry || !entry->has_link_address) return std::nullopt;
  if (entry->state == platform::NeighbourState::kFailed ||
      entry->state == platform::NeighbourState::kIncomplete) {
    return std::nullopt;
  }
  const auto& m = entry->link_address;
  if ((m[0] | m[1] | m[2] | m[3] | m[4] | m[5]) == 0) return std::nullopt;
  char text[18];
  // Upper-case hex, as in "00:1A:2B:3C:4D:5E".
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4],
                m[5]);
  return std::string(text);
}

OnvifProbe::Received OnvifProbe::ReceiveOne() {
  Received out;
  if (!is_open()) return out;
  // One byte more than a ProbeMatches may have: a datagram that fills it is oversize.
  std::vector<uint8_t> buffer(kMaxProbeMatchBytes + 1);
  const platform::ReceiveResult r = socket_->Receive(buffer);
  // Nothing was waiting, so datagram stays false.
  if (r.error == platform::ReceiveError::kWouldBlock) return out;
  out.datagram = true;
  if (r.error == platform::ReceiveError::kTruncated ||
      (r.ok() && static_cast<size_t>(r.bytes) > kMaxProbeMatchBytes)) {
    out.notes.push_back("WS-Discovery: an oversize datagram from " + r.source_address +
                        " was dropped unread.");
    return out;
  }
  if (!r.ok()) {
    out.notes.push_back("WS-Discovery: a receive failed (error " + std::to_string(r.error_code) +
                        ").");
    return out;
  }
  const ProbeMatchesResult parsed =
      ParseProbeMatches(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(r.bytes)));
  if (!parsed.value) {
    out.notes.push_back("WS-Discovery: a datagram from " + r.source_address +
                        " was refused: " + parsed.error);
    return out;
  }
  // A late answer to an earlier press carries that press's MessageID and only adds a note.
  if (parsed.value->relates_to != message_id_) {
    out.notes.push_back("WS-Discovery: a ProbeMatches from " + r.source_address +
                        " answers another probe.");
    return out;
  }
  out.matched = true;
  uint32_t interface_address = 0;
  uint32_t netmask = 0;
  // With no known interface, interface_address and netmask stay 0 for the segment test.
  for (const platform::InterfaceInfo& nic : interfaces_) {
    if (nic.index == r.interface_index && r.interface_index > 0) {
      interface_address = nic.address;
      netmask = nic.netmask;
      break;
    }
  }
  // A match stands for its sender only: the row is the address the answer came from, with
  // the MAC found for that address, so another host's address in the XAddrs names nobody.
  const auto source = platform::ParseDottedQuad(r.source_address);
  // Worked out once per datagram, since every match in it shares the source address.
  const bool sender_is_host = source && IsHostOnSegment(*source, interface_address, netmask);
  for (const ProbeMatch& match : parsed.value->matches) {
    const auto url = source ? XAddrOfSender(match.xaddrs, *source) : std::nullopt;
    if (!url) {
      out.notes.push_back("WS-Discovery: a device answering from " + r.source_address +
                          " does not give that address in its XAddrs; it is not listed.");
      continue;
    }
    if (!sender_is_host) {
      out.notes.push_back("WS-Discovery: an answer from " + r.source_address +
                          ", which is not a host address on the segment, is not listed.");
      continue;
    }
    OnvifDevice device;
    device.address = platform::DottedQuad(*source);
    device.web_port = XAddrPort(*url);
    // An XAddr without a port gives 0 here, which becomes 80.
    if (device.web_port == 0) device.web_port = 80;
    device.name = ScopeText(match.scopes, "name");
    device.hardware = ScopeText(match.scopes, "hardware");
    device.interface_index = r.interface_index;
    // Answers to the other copies of the probe: the device is listed or looked for already.
    if (found_.count(device.address) != 0 || pending_.count(device.address) != 0) continue;
    // A device with a MAC is listed now; one without is parked, up to kMaxPending, after a
    // directed probe.
    if (const auto mac = MacOf(*source, device.interface_index)) {
      device.mac = *mac;
      found_.insert(device.address);
      out.devices.push_back(std::move(device));
    } else if (pending_.size() < kMaxPending) {
      SendDirected(device);
      // The address is copied out before device is moved into the map.
      const std::string address = device.address;
      // lookups starts at 1, counting the read just made in MacOf.
      pending_.emplace(address, Pending{std::move(device), 1});
    } else {
      out.notes.push_back("WS-Discovery: too many devices without a MAC address; " +
                          device.address + " is not listed.");
    }
  }
  return out;
}

OnvifProbe::Received OnvifProbe::LookUpPending() {
  Received out;
  for (auto it = pending_.begin(); it != pending_.end();) {
    Pending& p = it->second;
    const auto host = platform::ParseDottedQuad(p.device.address);
    const auto mac = host ? MacOf(*host, p.device.interface_index) : std::nullopt;
    if (mac) {
      p.device.mac = *mac;
      found_.insert(it->first);
      out.devices.push_back(std::move(p.device));
      it = pending_.erase(it);
    } else if (++p.lookups >= kMaxLookups) {
      out.notes.push_back("WS-Discovery: " + p.device.address +
                          " answered, but its MAC address is not known; it is not listed.");
      // erase returns the next element, so the loop can remove entries as it goes.
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

}  // namespace ardvix::discovery
