// WS-Discovery datagrams as ONVIF devices send them, and the MessageID of a sent probe, for
// tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ardvix::testing {

// The MessageID of a probe's bytes; empty when there is none.
inline std::string ProbeMessageId(const std::vector<uint8_t>& probe) {
  const std::string text(probe.begin(), probe.end());
  const std::string open = "<a:MessageID>", close = "</a:MessageID>";
  const size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const size_t end = text.find(close, start);
  if (end == std::string::npos) return {};
  return text.substr(start + open.size(), end - start - open.size());
}

// One device's ProbeMatch: its XAddrs (space-separated URLs) and ONVIF scopes.
inline std::string ProbeMatchXml(const std::string& xaddrs, const std::string& name = "",
                                 const std::string& hardware = "") {
  std::string scopes = "onvif://www.onvif.org/type/video_encoder";
  if (!name.empty()) scopes += " onvif://www.onvif.org/name/" + name;
  if (!hardware.empty()) scopes += " onvif://www.onvif.org/hardware/" + hardware;
  return "<d:ProbeMatch><wsa:EndpointReference><wsa:Address>urn:uuid:dev</wsa:Address>"
         "</wsa:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types><d:Scopes>" +
         scopes + "</d:Scopes><d:XAddrs>" + xaddrs +
         "</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch>";
}

// A ProbeMatches answering relates_to, holding the given matches.
inline std::vector<uint8_t> ProbeMatchesDatagram(const std::string& relates_to,
                                                 const std::string& matches) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
      "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
      "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">"
      "<SOAP-ENV:Header><wsa:MessageID>urn:uuid:answer</wsa:MessageID><wsa:RelatesTo>" +
      relates_to +
      "</wsa:RelatesTo><wsa:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches"
      "</wsa:Action></SOAP-ENV:Header><SOAP-ENV:Body><d:ProbeMatches>" +
      matches + "</d:ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {text.begin(), text.end()};
}

}  // namespace ardvix::testing
