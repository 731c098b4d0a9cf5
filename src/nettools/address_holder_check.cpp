/*
 * Decides whether a host holds one address without answering echo requests. It opens its own ARP
 * probe only when all three of factory, interface and address allow it. Without that probe, it
 * relies on the neighbour table.
 */
#include "nettools/address_holder_check.h"

namespace ardvix::nettools {

bool IsUnicastHostAddress(uint32_t address) {
  const uint32_t first = address >> 24;
  return first != 0 && first != 127 && first < 224;
}

AddressHolderCheck::AddressHolderCheck(platform::ArpProbeFactory* arp_probes,
                                       NeighbourTable* neighbours, int interface_index,
                                       uint32_t address)
    : neighbours_(neighbours), interface_index_(interface_index), address_(address) {
  if (arp_probes != nullptr && interface_index > 0 && IsUnicastHostAddress(address)) {
    probe_ = arp_probes->Open(interface_index, address).probe;
  }
}

void AddressHolderCheck::SendProbe() {
  // A probe that cannot be sent only takes away evidence: the echo cycle goes on.
  if (probe_) probe_->Send();
}

bool AddressHolderCheck::HostHoldsAddress(uint32_t probe_ms) {
  // An answer to our own probe is enough on its own.
  if (probe_ && probe_->Answered()) return true;
  if (neighbours_ == nullptr) return false;
  const auto entry = neighbours_->Lookup(address_, interface_index_);
  if (!entry) return false;
  // The neighbour entry is judged against the probe window when our probe ran, and by its
  // confirmation age when it did not.
  return probe_ ? AnsweredDuringProbe(*entry, probe_ms) : ConfirmedRecently(*entry, probe_ms);
}

}  // namespace ardvix::nettools
