// Every window notification code of the program, chosen in this one place so that no two
// mean the same number (WM_USER based, fixed values): a discovery channel's datagram and the
// ping worker's reports. A window's queue keeps them in the order they were posted; sent
// ones are handled before the sender goes on. Results of the program's own (an address
// probe's end, a batch probe's verdicts) come as typed calls posted to the same queue
// (NotificationTarget::PostCall), and the device operations report through the exchange
// engine's listener: neither has a code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ardvix::ui {

inline constexpr uint32_t WM_USER = 0x400;
// A discovery channel has a datagram to read.
inline constexpr uint32_t WM_BROADCAST_RECEIVE = 0x402;
// The ping worker (nettools/ping_messages.h says what each carries).
inline constexpr uint32_t WM_PING_REPLY = 0x403;    // sent: a request of the job was answered
inline constexpr uint32_t WM_PING_TIMEOUT = 0x404;  // sent: a cycle ended without an answer
inline constexpr uint32_t WM_PING_NOHOST = 0x405;   // sent: the target did not resolve
inline constexpr uint32_t WM_PING_TEXT = 0x500;     // posted: one line of the job's report
inline constexpr uint32_t WM_PING_DONE = 0x501;     // posted once per job

inline constexpr std::array kNotificationCodes = {WM_BROADCAST_RECEIVE, WM_PING_REPLY,
                                                  WM_PING_TIMEOUT,      WM_PING_NOHOST,
                                                  WM_PING_TEXT,         WM_PING_DONE};
constexpr bool NotificationCodesAreDistinctAboveWmUser() {
  for (size_t i = 0; i < kNotificationCodes.size(); ++i) {
    if (kNotificationCodes[i] < WM_USER) return false;
    for (size_t j = i + 1; j < kNotificationCodes.size(); ++j) {
      if (kNotificationCodes[i] == kNotificationCodes[j]) return false;
    }
  }
  return true;
}
static_assert(NotificationCodesAreDistinctAboveWmUser(),
              "two notifications share a code, or one is below WM_USER");

}  // namespace ardvix::ui
