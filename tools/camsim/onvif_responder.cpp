/*
 * Decides how the simulated ONVIF devices answer one WS-Discovery datagram and builds their
 * ProbeMatches bytes. RespondToProbe first drops datagrams looped back from the devices' own
 * addresses, then uses ProbeMessageId to keep only Probes for NetworkVideoTransmitter or for no
 * type. It then makes one Reply per ONVIF device that the probe reaches and that hears it.
 * ProbeMatchesFor fills the SOAP template from the device's profile and MAC and applies the
 * profile's relates_to, oversize and malformed faults. Element lookup is a plain text scan with no
 * XML parser: prefixes are ignored when matching, and the first matching element wins.
 */
#include "onvif_responder.h"

#include "ipv4_text.h"

namespace camsim {
namespace {

// 40 * 1024 = 40960 'x' characters. They are placed inside an XML comment that comes before any
// closing tags.
constexpr size_t kOversizeBytes = 40 * 1024;

// The text of the first element whose name ends in ":<local>" or is "<local>".
std::optional<std::string> ElementText(const std::string& xml, const std::string& local) {
  // Tag names end at a space, '>' or '/', and they match on the part after the colon. For example,
  // "<wsa:MessageID>abc</wsa:MessageID>" with local "MessageID" yields "abc". The closing tag is
  // looked up with the full prefixed name. Tags such as "</x>" give an empty name, so they never
  // match a non-empty local.
  size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    const size_t name_end = xml.find_first_of(" >/", at + 1);
    if (name_end == std::string::npos) return std::nullopt;
    const std::string name = xml.substr(at + 1, name_end - at - 1);
    const size_t colon = name.find(':');
    const std::string bare = colon == std::string::npos ? name : name.substr(colon + 1);
    if (bare == local) {
      const size_t open_end = xml.find('>', name_end);
      if (open_end == std::string::npos) return std::nullopt;
      // A self-closing element such as "<d:Types/>" yields an empty string, not nullopt, so
      // callers can tell a present but empty element from an absent one.
      if (xml[open_end - 1] == '/') return std::string();
      const size_t close = xml.find("</" + name + ">", open_end);
      if (close == std::string::npos) return std::nullopt;
      return xml.substr(open_end + 1, close - open_end - 1);
    }
    // The scan resumes just after the name, so elements nested in a non-matching element are still
    // found.
    at = name_end;
  }
  return std::nullopt;
}

std::string Trim(std::string text) {
  // Only ASCII space, tab, CR and LF are stripped.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.erase(text.begin());
  while (!text.empty() && blank(text.back())) text.pop_back();
  return text;
}

// A profile's reply_from address counts as the devices' own too, since answers may be sent from
// it.
bool FromOwnAddress(const std::vector<Device>& devices, uint32_t address) {
  for (const Device& device : devices) {
    if (device.ip == address) return true;
    if (device.onvif && device.onvif->reply_from == address) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> ProbeMessageId(const std::vector<uint8_t>& datagram) {
  const std::string xml(datagram.begin(), datagram.end());
  // "d:ProbeMatches" has the local name "ProbeMatches", not "Probe", so answers from other
  // responders are never taken for probes.
  if (!ElementText(xml, "Probe")) return std::nullopt;
  const auto types = ElementText(xml, "Types");
  // Types that are absent or blank mean any type. Otherwise only a substring test is made, so
  // "dn:NetworkVideoTransmitter" passes with any prefix.
  if (types && !Trim(*types).empty() && types->find("NetworkVideoTransmitter") == std::string::npos)
    return std::nullopt;
  const auto id = ElementText(xml, "MessageID");
  // Without a non-blank MessageID, no answer could name the probe in RelatesTo, so the datagram is
  // ignored.
  if (!id || Trim(*id).empty()) return std::nullopt;
  return Trim(*id);
}

std::vector<uint8_t> ProbeMatchesFor(const Device& device, const std::string& message_id) {
  const OnvifProfile& p = *device.onvif;
  std::string scopes =
      "onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/Profile/Streaming";
  if (!p.name.empty()) scopes += " onvif://www.onvif.org/name/" + p.name;
  if (!p.hardware.empty()) scopes += " onvif://www.onvif.org/hardware/" + p.hardware;
  std::string xaddrs;
  for (const std::string& url : p.xaddrs) xaddrs += (xaddrs.empty() ? "" : " ") + url;
  // With no XAddrs in the profile, the device service URL is built from the device's own address.
  if (xaddrs.empty()) xaddrs = "http://" + FormatIpv4(device.ip) + "/onvif/device_service";
  std::string mac_hex;
  // Separators are removed and 'A'..'F' are lowered by adding 32 (ASCII), so "00:1A-2B" becomes
  // "001a2b". The result ends both the MessageID and the endpoint Address URN.
  for (const char c : device.mac) {
    if (c != ':' && c != '-') mac_hex += static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
  }
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
      "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
      "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\" "
      "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
      "<SOAP-ENV:Header><wsa:MessageID>urn:uuid:5a1e0000-0000-4000-8000-" +
      mac_hex + "</wsa:MessageID><wsa:RelatesTo>" + p.relates_to.value_or(message_id) +
      "</wsa:RelatesTo><wsa:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
      "</wsa:To><wsa:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches"
      "</wsa:Action></SOAP-ENV:Header><SOAP-ENV:Body><d:ProbeMatches><d:ProbeMatch>"
      "<wsa:EndpointReference><wsa:Address>urn:uuid:5a1e0000-0000-4000-8000-" +
      mac_hex +
      "</wsa:Address></wsa:EndpointReference>"
      "<d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types><d:Scopes>" +
      scopes + "</d:Scopes><d:XAddrs>" + xaddrs +
      "</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches>";
  // Both faults can apply together: the padding goes in first, then the closing tags are left off.
  if (p.oversize) xml += "<!--" + std::string(kOversizeBytes, 'x') + "-->";
  // Malformed: the body and envelope are never closed.
  if (!p.malformed) xml += "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {xml.begin(), xml.end()};
}

std::vector<Reply> RespondToProbe(const std::vector<Device>& devices, const Request& request,
                                  const Hears& hears) {
  std::vector<Reply> replies;
  // This loopback check runs before any parsing, so a looped-back datagram costs no loss draws.
  if (FromOwnAddress(devices, request.source_ip)) return replies;
  const auto message_id = ProbeMessageId(request.datagram);
  if (!message_id) return replies;
  // A probe sent to one device's own address reaches only that device.
  bool directed = false;
  // A probe is directed when any device holds the destination, even a device without ONVIF. If
  // that device has no profile, nobody answers.
  for (const Device& device : devices) directed |= device.ip == request.destination_ip;
  for (size_t i = 0; i < devices.size(); ++i) {
    const Device& device = devices[i];
    if (!device.onvif || device.faults.silent) continue;
    if (directed && device.ip != request.destination_ip) continue;
    // hears is asked only after the other filters pass. This way the per-device loss counter
    // advances only for devices the probe really reaches.
    if (hears && !hears(i)) continue;
    Reply reply;
    reply.device = i;
    reply.datagram = ProbeMatchesFor(device, *message_id);
    // Copies come from the device faults, but the delay comes from the ONVIF profile, not from
    // faults.delay_ms.
    reply.copies = device.faults.duplicate;
    reply.delay_ms = device.onvif->delay_ms;
    reply.note = "probe match";
    replies.push_back(std::move(reply));
  }
  return replies;
}

}  // namespace camsim
