// Probes many addresses of one segment at once, with the evidence of the single-address
// probe (CPinger): per cycle one echo request to every address (and one ARP probe for each
// when the process may send them), then the same pause and wait, so the whole set takes
// one probe's time. An address is in use when an echo reply to one of our requests came
// from it, or, failing that, when AddressHolderCheck finds a holder; it is free only when
// at least one of its requests was sent and none was answered. Anything that keeps a
// request from going out leaves its address "not probed", which a caller must treat as
// unusable.
//
// Threads: runs on the ping worker's thread; `stop` cuts it short (every address then
// reads "not probed").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nettools/pinger.h"
#include "platform/icmp_socket.h"

namespace ardvix::nettools {

enum class ProbeVerdict : char { kFree = 'f', kInUse = 'u', kNotProbed = 'n' };

// The verdicts as one letter per address, in the order of the addresses (the text a
// notification carries), and back.
std::string VerdictText(const std::vector<ProbeVerdict>& verdicts);
std::vector<ProbeVerdict> ParseVerdictText(const std::string& text);

class BatchProbe {
 public:
  BatchProbe(PingEnvironment environment, platform::StopEvent& stop);

  // addresses in host byte order; interface_index: the PC's interface of the segment (0:
  // the routes decide). count: echo cycles, as for the single probe.
  std::vector<ProbeVerdict> Run(const std::vector<uint32_t>& addresses, int interface_index,
                                uint32_t count);

 private:
  struct Sent {
    size_t address_index;
    uint16_t sequence;
    uint32_t send_time;
  };
  // Reads replies until limit_ms has passed or stop; false when stopped or the socket failed.
  bool Collect(platform::IcmpSocket& socket, uint32_t limit_ms,
               const std::vector<uint32_t>& addresses, const std::vector<Sent>& sent,
               std::vector<bool>& answered);

  PingEnvironment env_;
  platform::StopEvent& stop_;
  uint16_t next_sequence_ = 1;
  // Far from the single probe's identifiers, so the raw socket tells the two apart.
  static constexpr uint16_t kIdentifier = 0xB7C1;
};

}  // namespace ardvix::nettools
