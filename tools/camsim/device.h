// One simulated device: what it announces, what it checks, and how it misbehaves.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace camsim {

// Ways a device departs from a well-behaved one; all off by default.
struct DeviceFaults {
  bool silent = false;                      // ignores every request, like a device switched off
  int delay_ms = 0;                         // answers this much later
  std::optional<std::string> foreign_echo;  // echoes this text instead of the requester's
  bool oversize = false;                    // pads every answer to kOversizeLength bytes
  std::optional<uint8_t> code;              // answer code on every 300-byte answer
  std::map<std::string, uint8_t> code_for;  // answer code for one command word (wins over code)
  int duplicate = 1;                        // sends every answer this many times
  std::optional<std::string> pw_answer;     // answers "pwconfirm" with this text
  std::set<std::string> no_answer;          // carries these commands out but never answers them
  bool move_address = false;                // "ipaddrset" really moves its address (lab only)
  std::optional<double> loss;               // share of heard and of sent datagrams dropped
};

inline constexpr size_t kOversizeLength = 400;

// A device that also answers WS-Discovery probes (an ONVIF device), and how its answers look.
struct OnvifProfile {
  std::string name;                       // the "name" scope, as written (percent-encoded)
  std::string hardware;                   // the "hardware" scope
  std::vector<std::string> xaddrs;        // empty: http://<ip>/onvif/device_service
  int delay_ms = 0;                       // its ProbeMatches leave this much later
  bool malformed = false;                 // sends a ProbeMatches that is not well-formed XML
  bool oversize = false;                  // pads its ProbeMatches past 32 KiB
  std::optional<uint32_t> reply_from;     // sends from this address instead of its own
  std::optional<std::string> relates_to;  // answers as if to this MessageID (another probe)
};
inline constexpr char kDefaultForeignEcho[] = "LI=10.77.250.250\n";

struct Device {
  uint32_t ip = 0;  // host byte order; the address it answers from
  std::string mac;  // "00:1A:2B:3C:4D:5E", as announced
  std::string id;
  std::string password;
  std::string gateway;  // texts as announced, not necessarily valid addresses
  std::string mask;
  std::string boot_proto;
  std::string web_port;
  DeviceFaults faults;
  bool announces = true;              // answers the device protocol on port 7005
  std::optional<OnvifProfile> onvif;  // answers WS-Discovery probes on port 3702
};

}  // namespace camsim
