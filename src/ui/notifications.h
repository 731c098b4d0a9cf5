// Window notification code of the discovery channels (WM_USER based, fixed value). The
// ping worker's codes are in nettools/ping_messages.h; the device operations report
// through the exchange engine's listener, not through window notifications.
#pragma once

#include <cstdint>

namespace ardvix::ui {

inline constexpr uint32_t WM_USER = 0x400;
inline constexpr uint32_t WM_BROADCAST_RECEIVE = 0x402;

}  // namespace ardvix::ui
