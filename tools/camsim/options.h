// The command line of camsim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace camsim {

struct Options {
  std::string devices_file;  // --devices
  int generate = 0;          // --generate N
  int generate_onvif = 0;    // --generate-onvif N: ONVIF-only devices
  int generate_both = 0;     // --generate-both N: devices answering both protocols
  // --interface NAME: the segment's link (repeatable; the first one counts for requests):
  // the WS-Discovery group is joined there, and broadcasts seen again on other links of the
  // namespace are ignored.
  std::vector<std::string> interfaces;
  bool print_onvif = false;           // --print-onvif: list <ip> <mac> per ONVIF device
  std::string base = "10.77.0.0/16";  // --base
  std::string log_path;               // --log; empty: no traffic log
  int port = 7005;                    // --port
  int max_seconds = 0;                // --max-seconds; 0: until SIGTERM/SIGINT
  bool move_all = false;              // --move-address: every device moves its address
  bool print_addresses = false;       // --print-addresses: list <ip>/32 per device and exit
  double loss = 0;                    // --loss SHARE: for devices without their own loss=
  uint64_t seed = 1;                  // --seed N: which datagrams the lossy links drop
  bool help = false;
};

inline constexpr char kUsage[] =
    "usage: camsim [--devices FILE] [--generate N [--base CIDR]] [--log FILE|-]\n"
    "              [--port N] [--max-seconds N] [--move-address] [--print-addresses]\n"
    "              [--loss SHARE] [--seed N]\n"
    "              [--generate-onvif N] [--generate-both N] [--interface NAME]\n"
    "              [--print-onvif]\n"
    "Serves simulated devices on UDP port 7005 from their own IPv4 addresses, and\n"
    "ONVIF devices' WS-Discovery on 239.255.255.250:3702.\n"
    "The addresses must already be on an interface of this network namespace\n"
    "(--print-addresses lists them for `ip -batch`). See tools/camsim/README.md.\n";

// Returns the options or a message naming the bad argument.
std::variant<Options, std::string> ParseOptions(int argc, char** argv);

}  // namespace camsim
