// The main window on the headless backend as a fuzz target sees it: message boxes run the
// event loop as the real ones do, one channel is brought to where it waits for answers,
// and the fuzz input is delivered to it as datagrams, receive failures and empty readiness
// reports through the real handlers.
//
// Input: a sequence of records, each a tag byte, a 2-byte big-endian length (taken modulo
// 1024) and that many bytes (fewer when the input ends). The tag's low three bits say what
// arrives: 0 a receive failure (the length is its error number), 1 a readiness report with
// nothing waiting, 2-3 a datagram from another host, 4-7 a datagram from the device being
// worked on (10.1.1.21). Bit 3 lets the event loop run before the record arrives; without
// it records pile up and are handled together (inside the first box that opens).
//
// Whatever arrives, it aborts (a finding) when two boxes were ever open at once, when the
// event loop stopped on its bound, or when the window no longer takes the operator's input.
#pragma once

#include <cstdint>
#include <span>

namespace ardvix::fuzz {

enum class Channel { kDiscovery, kCredential, kIpChange, kVideoSet, kFindByMac };

void RunChannel(Channel channel, std::span<const uint8_t> data);

}  // namespace ardvix::fuzz
