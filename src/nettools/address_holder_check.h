// Whether a host on the probed segment holds an address although it did not answer the
// echo requests (many PCs and some cameras drop ICMP echo; an address conflict with them
// breaks both devices all the same). One check per ping job, on the worker's thread.
//
// Two sources of evidence, chosen by what the process may do:
//
//  - With CAP_NET_RAW (or root): address-conflict probes of our own, one per echo cycle, on
//    the interface of the segment (platform/arp_probe.h). The holder answers such a probe
//    (sender address 0.0.0.0) whatever its routes and reverse-path filter say: a host in
//    another subnet without a route back to the PC drops the kernel's own ARP request (our
//    address as sender) and every echo request, yet answers the probe. The answer is seen
//    now, on the wire, so it does not depend on the kernel's ARP cache or on whether the
//    cache flush before the probe worked (it needs CAP_NET_ADMIN, which a PC granted only
//    cap_net_raw lacks). An entry of the neighbour table confirmed during the probe counts
//    too (the kernel resolving our echo requests), as below.
//
//  - Without them (no privilege, or no interface known): the neighbour table's own history
//    (state and confirmation age, read over rtnetlink). An ordinary user cannot flush the
//    cache (the flush fails silently) and cannot make the kernel verify an entry on demand:
//    an entry confirmed shortly before the probe stays REACHABLE through it and is never
//    confirmed again while the host ignores our echoes, and it may turn STALE just after
//    our last request. So an entry with a link-layer address counts when it is REACHABLE,
//    whatever its age (the kernel keeps that state only for its reachable time, 15 to 45 s
//    by default, after a host answered for the address), or STALE, DELAY or PROBE with a
//    confirmation at most the longest reachable time before the probe began. An entry that
//    was already stale before that is verified by the kernel during the probe (our echo
//    requests put it in DELAY, then unicast ARP after 5 s): a host that is there confirms
//    it, one that is gone leaves it FAILED, which never counts. The price of the rule is on
//    the safe side: a host that left the address within the last minute is reported as
//    still there, and the operator tries again a little later. Its limit: a holder in
//    another subnet that filters the kernel's ARP requests by reverse path (they carry the
//    PC's address) is not seen; granting cap_net_raw removes that limit (README).
//
// Nothing here ever makes an address look free: it can only add "in use".
#pragma once

#include <cstdint>
#include <memory>

#include "nettools/neighbour_table.h"
#include "platform/arp_probe.h"

namespace ardvix::nettools {

class AddressHolderCheck {
 public:
  // Opens the ARP probe when arp_probes is given, interface_index names an interface and the
  // address is one a host can hold. Pointers are not owned; null ones are not used.
  AddressHolderCheck(platform::ArpProbeFactory* arp_probes, NeighbourTable* neighbours,
                     int interface_index, uint32_t address);

  // True when the probes of our own are sent (the privileged path).
  bool probing() const { return probe_ != nullptr; }
  // Sends one probe when probing; call once per echo request.
  void SendProbe();
  // The verdict after the echo cycles, probe_ms after the first request.
  bool HostHoldsAddress(uint32_t probe_ms);

 private:
  NeighbourTable* neighbours_;
  int interface_index_;
  uint32_t address_;
  std::unique_ptr<platform::ArpProbe> probe_;
};

// True for an address a host on a link can hold: not 0.0.0.0/8, loopback, multicast,
// reserved or the limited broadcast address.
bool IsUnicastHostAddress(uint32_t address);

}  // namespace ardvix::nettools
