// The WS-Discovery messages: the probe we send, and what is taken from (or refused in) the
// ProbeMatches that come back.
#include "discovery/ws_discovery.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "platform/host_info.h"
#include "platform/xml_reader.h"

namespace ardvix::discovery {
namespace {

// The span points into text's own buffer, so it is usable only while text lives; each call here
// passes it within the same full expression.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A ProbeMatches as devices send it, with the body's match(es) and header given.
std::string Reply(
    const std::string& relates_to, const std::string& matches,
    const std::string& action = "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches") {
  // relates_to and action are spliced in verbatim, so Reply("", …) gives an empty RelatesTo
  // element and a third argument swaps the action.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
         "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
         "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">"
         "<SOAP-ENV:Header><wsa:MessageID>urn:uuid:1</wsa:MessageID>"
         "<wsa:RelatesTo>" +
         relates_to + "</wsa:RelatesTo><wsa:Action>" + action +
         "</wsa:Action></SOAP-ENV:Header><SOAP-ENV:Body><d:ProbeMatches>" + matches +
         "</d:ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// One match with two Types tokens and three scopes separated by spaces and a newline, with padding
// at both ends. The name scope is percent-encoded, and the XAddrs are one bare address and one
// with a port.
const std::string kMatch =
    "<d:ProbeMatch><wsa:EndpointReference><wsa:Address>urn:uuid:abc</wsa:Address>"
    "</wsa:EndpointReference><d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types>"
    "<d:Scopes> onvif://www.onvif.org/type/video_encoder\n"
    "onvif://www.onvif.org/name/Lobby%20Cam onvif://www.onvif.org/hardware/NV-2000 </d:Scopes>"
    "<d:XAddrs>http://192.168.7.20/onvif/device_service "
    "http://10.77.1.40:8080/onvif/device_service</d:XAddrs>"
    "<d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch>";

TEST(ProbeMatchesTest, TakesRelatesToEndpointTypesScopesAndXAddrs) {
  // The spaces around the RelatesTo value are passed in on purpose; the expectation below shows
  // they are trimmed.
  const auto r = ParseProbeMatches(Bytes(Reply(" urn:uuid:probe-1 ", kMatch)));
  ASSERT_TRUE(r.value) << r.error;
  EXPECT_EQ(r.value->relates_to, "urn:uuid:probe-1");
  ASSERT_EQ(r.value->matches.size(), 1u);
  const ProbeMatch& m = r.value->matches[0];
  EXPECT_EQ(m.endpoint, "urn:uuid:abc");
  EXPECT_EQ(m.types.size(), 2u);
  ASSERT_EQ(m.scopes.size(), 3u);
  // ScopeValue gives the part after the named key, percent-decoded ("Lobby%20Cam" becomes "Lobby
  // Cam"), and an empty string when no scope carries that key.
  EXPECT_EQ(ScopeValue(m.scopes, "name"), "Lobby Cam");
  EXPECT_EQ(ScopeValue(m.scopes, "hardware"), "NV-2000");
  EXPECT_EQ(ScopeValue(m.scopes, "location"), "");
  ASSERT_EQ(m.xaddrs.size(), 2u);
  EXPECT_EQ(m.xaddrs[1], "http://10.77.1.40:8080/onvif/device_service");
}

TEST(ProbeMatchesTest, SeveralMatchesAreTakenUpToTheBound) {
  std::string many;
  // Three matches past the bound: the reply is still accepted, and the extra matches are dropped
  // rather than refused.
  for (size_t i = 0; i < kMaxMatchesPerReply + 3; ++i) many += kMatch;
  const auto r = ParseProbeMatches(Bytes(Reply("urn:uuid:p", many)));
  ASSERT_TRUE(r.value) << r.error;
  EXPECT_EQ(r.value->matches.size(), kMaxMatchesPerReply);
}

// A datagram that must be refused; name only labels a failing expectation.
struct RefusedCase {
  const char* name;
  std::string datagram;
};

// Adds a second ProbeMatch holding depth empty <x> elements inside each other after a good match.
// Depth 40 must be refused and depth 5 accepted, so the parser's nesting limit, counting the
// envelope levels above, lies between them.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<x>";
    close = "</x>" + close;
  }
  return Reply("urn:uuid:p", kMatch + "<d:ProbeMatch>" + open + close + "</d:ProbeMatch>");
}

// A DOCTYPE with nested entity declarations put in front of a good reply. substr(39) cuts the
// reply's own 38-character XML declaration and its newline, so the text has one declaration only.
std::string Bomb() {
  std::string text =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";
  return text + Reply("urn:uuid:p", kMatch).substr(39);
}

TEST(ProbeMatchesTest, RefusesWhatIsNotAWellFormedBoundedProbeMatches) {
  const std::string good = Reply("urn:uuid:p", kMatch);
  // The comment's filler alone is kMaxProbeMatchBytes characters, so the datagram is over the
  // bound although its XML is well formed.
  const std::string oversize =
      Reply("urn:uuid:p", kMatch + "<!--" + std::string(kMaxProbeMatchBytes, 'x') + "-->");
  // Each case stands for one refusal: size, truncation, DTDs, depth, a root that is not a SOAP 1.2
  // Envelope, a wrong Action, an empty RelatesTo, no match, or bytes that are not text.
  const RefusedCase cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"oversize, otherwise good", oversize},
      {"entity declarations", Bomb()},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
       "<r>&e;</r>"},
      {"deep nesting", Nested(40)},
      {"not SOAP", "<Envelope><Body/></Envelope>"},
      {"SOAP 1.1 envelope",
       "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Header/><e:Body/>"
       "</e:Envelope>"},
      {"another action",
       Reply("urn:uuid:p", kMatch, "http://schemas.xmlsoap.org/ws/2005/04/discovery/Hello")},
      {"no RelatesTo", Reply("", kMatch)},
      {"no ProbeMatch", Reply("urn:uuid:p", "")},
      {"binary", std::string("\0\x01\xff<", 4)},
  };
  // Every refusal must give no value and a non-empty error, so a failure is never silent.
  for (const RefusedCase& c : cases) {
    const auto r = ParseProbeMatches(Bytes(c.datagram));
    EXPECT_FALSE(r.value) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
  // The bounds themselves let a real reply through.
  EXPECT_TRUE(ParseProbeMatches(Bytes(good)).value);
  // Depth 5 inside a real reply passes, so the depth bound is not so tight that it rejects
  // ordinary nesting.
  EXPECT_TRUE(ParseProbeMatches(Bytes(Nested(5))).value);
}

TEST(ProbeMatchesTest, EntitiesAreNeverExpandedEvenInsideTheAllowedSize) {
  // A document type declaration is refused at once, whatever it declares.
  const auto r = ParseProbeMatches(Bytes(Bomb()));
  // The error names the document type, so the refusal comes from the DOCTYPE itself and not from a
  // size or expansion limit.
  EXPECT_NE(r.error.find("document type"), std::string::npos) << r.error;
}

TEST(ProbeTest, IsAProbeForNetworkVideoTransmittersWithTheGivenMessageId) {
  const std::string probe = BuildProbe("urn:uuid:0f1e");
  // Parsing with default limits shows the probe is well-formed XML rooted at Envelope.
  const auto xml = platform::ParseXml(Bytes(probe), {});
  ASSERT_TRUE(xml.root) << xml.error;
  EXPECT_EQ(xml.root->name, "Envelope");
  // The rest is matched as literal substrings, so the "a:" and "d:" prefixes in the built text are
  // fixed by these expectations.
  EXPECT_NE(probe.find("<a:MessageID>urn:uuid:0f1e</a:MessageID>"), std::string::npos);
  EXPECT_NE(probe.find("<d:Types>dn:NetworkVideoTransmitter</d:Types>"), std::string::npos);
  // The trailing "<" makes the action end at "Probe", so a longer action such as ProbeMatches
  // would not pass.
  EXPECT_NE(probe.find("http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe<"),
            std::string::npos);
}

TEST(ProbeTest, MessageIdsAreFreshVersion4Uuids) {
  // Lowercase hex in the 8-4-4-4-12 layout, with 4 as the first digit of the third group and 8, 9,
  // a or b as the first of the fourth.
  const std::regex uuid(
      "urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = NewMessageId();
    EXPECT_TRUE(std::regex_match(id, uuid)) << id;
    seen.insert(id);
  }
  // A hundred calls must give a hundred distinct ids; any repeat shrinks the set and fails.
  EXPECT_EQ(seen.size(), 100u);
}

TEST(XAddrTest, HostAndPortOfUrls) {
  struct Case {
    const char* url;
    std::optional<uint32_t> host;
    uint16_t port;
  };
  // Ports default to 80 for http and 443 for https, and a user part is skipped. A host name or
  // bracketed IPv6 gives no host but still a port. A port above 65535 gives 0 while keeping the
  // host. Another scheme, or no scheme, gives neither.
  const Case cases[] = {
      {"http://10.77.1.40/onvif/device_service", 0x0A4D0128, 80},
      {"http://10.77.1.40:8080/onvif", 0x0A4D0128, 8080},
      {"https://user@10.0.0.1:8443", 0x0A000001, 8443},
      {"https://10.0.0.1/", 0x0A000001, 443},
      {"http://cam.local/onvif", std::nullopt, 80},
      {"http://[fe80::1]:80/onvif", std::nullopt, 80},
      {"http://10.0.0.1:99999/", 0x0A000001, 0},
      {"ftp://10.0.0.1/", std::nullopt, 0},
      {"10.0.0.1", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XAddrHost(c.url), c.host) << c.url;
    EXPECT_EQ(XAddrPort(c.url), c.port) << c.url;
  }
}

TEST(XAddrTest, OnlyAnXAddrNamingTheSenderCounts) {
  const uint32_t sender = 0xC0A80067;  // 192.168.0.103
  struct Case {
    const char* name;
    std::vector<std::string> xaddrs;
    std::optional<std::string> counted;
  };
  // Only an XAddr whose IPv4 host equals the sender's address is returned. IPv6, host names and
  // other hosts are skipped, and broadcast or multicast never count.
  const Case cases[] = {
      {"the sender's own", {"http://192.168.0.103:8080/onvif"}, "http://192.168.0.103:8080/onvif"},
      {"the sender after others",
       {"http://[fe80::1]/", "http://192.168.0.1/", "http://192.168.0.103/onvif"},
       "http://192.168.0.103/onvif"},
      // A device speaking for the router, or for everyone: nobody on the wire.
      {"another host and broadcast",
       {"http://192.168.0.1/onvif", "http://255.255.255.255/onvif"},
       std::nullopt},
      {"a multicast group", {"http://239.255.255.250/"}, std::nullopt},
      {"a host name only", {"http://cam.local/"}, std::nullopt},
      {"none", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(XAddrOfSender(c.xaddrs, sender), c.counted) << c.name;
}

TEST(XAddrTest, OnlyAHostOnTheSegmentStandsForADevice) {
  const uint32_t nic = 0xC0A8000A;  // 192.168.0.10/24
  const uint32_t mask = 0xFFFFFF00;
  struct Case {
    uint32_t address;
    uint32_t netmask;
    bool host;
  };
  // With mask 0xFFFFFF00, 0xC0A800FF has every host bit set and is refused as the broadcast, but
  // with mask 0 it counts. A /31 has no such addresses. The limited broadcast, multicast, class E,
  // 0/8 and loopback are refused whatever the mask.
  const Case cases[] = {
      {0xC0A80067, mask, true},        // 192.168.0.103
      {0x0A4D0128, mask, true},        // 10.77.1.40: another subnet on the same link
      {0xC0A80000, mask, false},       // the subnet's network address
      {0xC0A800FF, mask, false},       // the subnet's broadcast address
      {0xC0A800FF, 0, true},           // its subnet not known: a host as far as is known
      {0xC0A80001, 0xFFFFFFFE, true},  // a /31 has no network or broadcast address
      {0xFFFFFFFF, mask, false},       // the limited broadcast
      {0xEFFFFFFA, mask, false},       // 239.255.255.250, multicast
      {0xF0000001, mask, false},       // class E
      {0x00000000, mask, false},       // 0.0.0.0
      {0x00010203, mask, false},       // 0/8
      {0x7F000001, mask, false},       // loopback
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsHostOnSegment(c.address, nic, c.netmask), c.host)
        << platform::DottedQuad(c.address) << " mask " << platform::DottedQuad(c.netmask);
  }
}

}  // namespace
}  // namespace ardvix::discovery
