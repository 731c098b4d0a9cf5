/*
 * Builds the WS-Discovery Probe with a random MessageID and reads the ProbeMatches that devices
 * send back, then takes what callers need from each match: ONVIF scope values and the IPv4 host
 * and port of XAddr URLs. ParseProbeMatches checks the envelope, the header action, RelatesTo and
 * the body in that order, and stops at the first failure with a reason. XAddrOfSender ties a match
 * to the datagram's source through XAddrHost. IsHostOnSegment judges that source against the
 * receiving interface's subnet.
 */
#include "discovery/ws_discovery.h"

#include <array>
#include <random>

#include "platform/host_info.h"
#include "platform/xml_reader.h"

namespace ardvix::discovery {

namespace {

// Elements are matched by these namespace URIs in their ns field, never by prefix.
constexpr std::string_view kSoapEnvelope = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kAddressing = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
constexpr std::string_view kDiscovery = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
constexpr std::string_view kProbeMatchesAction =
    "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches";
// Real ProbeMatches nest five or six deep; this leaves room for vendors' extensions.
constexpr int kMaxDepth = 12;
constexpr size_t kMaxElements = 512;
// Items of one list (Types, Scopes, XAddrs) taken at most.
constexpr size_t kMaxListItems = 64;

using platform::XmlElement;

// Returns the first direct child with this namespace URI and local name, or nullptr; any duplicate
// after it is never seen, and deeper descendants are not searched.
const XmlElement* Child(const XmlElement& parent, std::string_view ns, std::string_view name) {
  for (const XmlElement& child : parent.children) {
    if (child.ns == ns && child.name == name) return &child;
  }
  return nullptr;
}

// Returns a view into the same text; text that is all blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whitespace-separated list (xs:list), at most kMaxListItems items.
std::vector<std::string> Items(const XmlElement* element) {
  std::vector<std::string> items;
  if (element == nullptr) return items;
  std::string_view text = element->text;
  size_t i = 0;
  // Each pass skips blanks, then takes one run of non-blanks, so " a  b " yields "a" and "b".
  // Items past the 64th are dropped.
  while (i < text.size() && items.size() < kMaxListItems) {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
      ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
           text[end] != '\n')
      ++end;
    if (end > i) items.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return items;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Decodes %XY only when two hex digits follow; "100%" or "%G1" keep the percent sign as it is.
    // "Front%20Door" gives "Front Door".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The host and port part of an http(s) URL: what lies between "//" and the next "/".
std::optional<std::string_view> Authority(std::string_view url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (rest.empty()) return std::nullopt;
  return rest;
}

}  // namespace

// The id goes between the MessageID tags. A device's answer echoes it in RelatesTo, which
// ParseProbeMatches requires to be non-empty.
std::string BuildProbe(std::string_view message_id) {
  std::string probe =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\""
      " xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\""
      " xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\""
      " xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">"
      "<s:Header>"
      "<a:Action s:mustUnderstand=\"1\">"
      "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action>"
      "<a:MessageID>";
  probe += message_id;
  probe +=
      "</a:MessageID>"
      "<a:ReplyTo><a:Address>"
      "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
      "</a:Address></a:ReplyTo>"
      "<a:To s:mustUnderstand=\"1\">urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
      "</s:Header>"
      "<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe></s:Body>"
      "</s:Envelope>";
  return probe;
}

std::string NewMessageId() {
  // There is one engine per thread, seeded once, so threads never share generator state.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t value = random();
    for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(value >> (8 * j));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "urn:uuid:";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 0x0F];
  }
  return id;
}

ProbeMatchesResult ParseProbeMatches(std::span<const uint8_t> datagram) {
  ProbeMatchesResult result;
  // A datagram over the byte, depth or element limits comes back with no root, and the reader's
  // error text is passed on.
  const platform::XmlParseResult xml =
      platform::ParseXml(datagram, {kMaxProbeMatchBytes, kMaxDepth, kMaxElements});
  if (!xml.root) {
    result.error = "not read as XML: " + xml.error;
    return result;
  }
  const XmlElement& envelope = *xml.root;
  // Each refusal leaves value empty. The checks run in order, so the first one that fails names
  // the reason.
  if (envelope.ns != kSoapEnvelope || envelope.name != "Envelope") {
    result.error = "not a SOAP 1.2 envelope";
    return result;
  }
  const XmlElement* header = Child(envelope, kSoapEnvelope, "Header");
  const XmlElement* body = Child(envelope, kSoapEnvelope, "Body");
  if (header == nullptr || body == nullptr) {
    result.error = "no SOAP header or body";
    return result;
  }
  const XmlElement* action = Child(*header, kAddressing, "Action");
  if (action == nullptr || Trimmed(action->text) != kProbeMatchesAction) {
    result.error = "not a ProbeMatches action";
    return result;
  }
  const XmlElement* relates_to = Child(*header, kAddressing, "RelatesTo");
  if (relates_to == nullptr || Trimmed(relates_to->text).empty()) {
    result.error = "no RelatesTo";
    return result;
  }
  const XmlElement* matches = Child(*body, kDiscovery, "ProbeMatches");
  if (matches == nullptr) {
    result.error = "no ProbeMatches in the body";
    return result;
  }
  ProbeMatches value;
  value.relates_to = std::string(Trimmed(relates_to->text));
  // Other children are skipped without counting, and ProbeMatch elements past the sixteenth are
  // dropped. A match without EndpointReference/Address keeps an empty endpoint, and missing Types,
  // Scopes or XAddrs give empty lists rather than a refusal.
  for (const XmlElement& match : matches->children) {
    if (match.ns != kDiscovery || match.name != "ProbeMatch") continue;
    if (value.matches.size() == kMaxMatchesPerReply) break;
    ProbeMatch m;
    if (const XmlElement* reference = Child(match, kAddressing, "EndpointReference")) {
      if (const XmlElement* address = Child(*reference, kAddressing, "Address"))
        m.endpoint = std::string(Trimmed(address->text));
    }
    m.types = Items(Child(match, kDiscovery, "Types"));
    m.scopes = Items(Child(match, kDiscovery, "Scopes"));
    m.xaddrs = Items(Child(match, kDiscovery, "XAddrs"));
    value.matches.push_back(std::move(m));
  }
  if (value.matches.empty()) {
    result.error = "no ProbeMatch";
    return result;
  }
  result.value = std::move(value);
  return result;
}

std::string ScopeValue(const std::vector<std::string>& scopes, std::string_view kind) {
  // A scope must be longer than the prefix, so ".../name/" with nothing after it is passed over;
  // the first match wins.
  const std::string prefix = "onvif://www.onvif.org/" + std::string(kind) + "/";
  for (const std::string& scope : scopes) {
    if (scope.size() > prefix.size() && scope.compare(0, prefix.size(), prefix) == 0)
      return PercentDecoded(std::string_view(scope).substr(prefix.size()));
  }
  return {};
}

protocol::DeviceText ScopeText(const std::vector<std::string>& scopes, std::string_view kind) {
  return protocol::DeviceText::FromUtf8(ScopeValue(scopes, kind));
}

std::optional<uint32_t> XAddrHost(std::string_view url) {
  const auto authority = Authority(url);
  // A bracketed authority is an IPv6 literal. Otherwise the host is the text before the first ':',
  // and ParseDottedQuad decides the result.
  if (!authority || authority->front() == '[') return std::nullopt;
  return platform::ParseDottedQuad(authority->substr(0, authority->find(':')));
}

uint16_t XAddrPort(std::string_view url) {
  const auto authority = Authority(url);
  if (!authority) return 0;
  const size_t colon = authority->rfind(':');
  const bool https = url.substr(0, 5) == "https";
  if (colon == std::string_view::npos || authority->find(']', colon) != std::string_view::npos)
    return https ? 443 : 80;
  const std::string_view digits = authority->substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return 0;
  uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  return port == 0 || port > 65535 ? 0 : static_cast<uint16_t>(port);
}

std::optional<std::string> XAddrOfSender(const std::vector<std::string>& xaddrs, uint32_t source) {
  for (const std::string& url : xaddrs) {
    // A URL with no IPv4 host yields nullopt, which never equals source, so it is passed over.
    if (XAddrHost(url) == source) return url;
  }
  return std::nullopt;
}

bool IsHostOnSegment(uint32_t address, uint32_t interface_address, uint32_t netmask) {
  const uint32_t first = address >> 24;
  if (first == 0 || first == 127 || first >= 224) return false;  // also class E, broadcast
  // A /31 or /32 has no network or broadcast address of its own.
  if (netmask == 0 || netmask >= 0xFFFFFFFEu) return true;
  if ((address & netmask) != (interface_address & netmask)) return true;  // another subnet
  const uint32_t host_part = address & ~netmask;
  return host_part != 0 && host_part != ~netmask;
}

}  // namespace ardvix::discovery
