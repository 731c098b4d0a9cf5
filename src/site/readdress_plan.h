// The address plan of a batch re-addressing: which address each selected camera gets.
// Pure functions on IPv4 addresses in host byte order.
//
// The cameras get consecutive addresses from the first one on, in list order. An address
// that is not usable (in use on the segment, or not probed free) is skipped, and so is an
// address another selected camera holds; a camera may keep its own address when the
// sequence reaches it. Addresses never leave the mask's subnet and never take the network
// or the broadcast address.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/window.h"

namespace ardvix::site {

// True for a mask whose one bits are contiguous from the top (0 and 255.255.255.255 are not
// masks a camera can use: no host or no room for one).
bool IsUsableNetmask(uint32_t mask);

// An address field a device can be given: all four parts filled in and the first not 0 (the
// rule of the single change and the batch alike); nullopt otherwise.
std::optional<uint32_t> CompleteAddress(const platform::IpAddressParts& parts);

// Up to max_count addresses from first on, in the subnet of first and mask, without its
// network and broadcast addresses. Empty when first itself is not a host of its subnet.
std::vector<uint32_t> AddressSequence(uint32_t first, uint32_t mask, size_t max_count);

// How long AddressSequence has to be for cameras: their own addresses may be skipped on
// the way, and as many spare addresses again stand in for addresses found in use.
size_t SequenceLengthFor(size_t cameras);

// The address of each camera (current: their addresses, in list order): walks the sequence,
// giving each camera the next address that is its own, or that no other selected camera
// holds and usable accepts. 0 for a camera the sequence runs out for.
std::vector<uint32_t> PlanAddresses(const std::vector<uint32_t>& sequence,
                                    const std::vector<uint32_t>& current,
                                    const std::function<bool(uint32_t)>& usable);

// The addresses of the sequence that have to be probed: every one no selected camera holds.
std::vector<uint32_t> AddressesToProbe(const std::vector<uint32_t>& sequence,
                                       const std::vector<uint32_t>& current);

}  // namespace ardvix::site
