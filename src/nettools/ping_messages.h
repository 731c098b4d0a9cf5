// What the ping worker's window notifications carry (their codes are chosen with every
// other code in ui/notifications.h; the receiving window decides what they mean for it).
#pragma once

#include <cstdint>

#include "ui/notifications.h"

namespace ardvix::nettools {

using ui::WM_PING_DONE;  // lparam below
using ui::WM_PING_NOHOST;
using ui::WM_PING_REPLY;
using ui::WM_PING_TEXT;  // wparam: PingLineKind
using ui::WM_PING_TIMEOUT;

// wparam of WM_PING_TEXT.
enum PingLineKind : uintptr_t {
  kPingLineError = 0,    // an error or "Host not found" line
  kPingLineOpening = 1,  // "Pinging ..."
  kPingLineReply = 2,
  kPingLineTimeout = 3,
};

// lparam of WM_PING_DONE.
inline constexpr intptr_t kPingDoneEndedEarly = 0;  // no cycle ran (no socket, no host)
inline constexpr intptr_t kPingDoneCyclesRun = 1;

}  // namespace ardvix::nettools
