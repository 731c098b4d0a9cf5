// A change of a device's network settings as an operation: the one place that decides
// whether the operator's password is confirmed first. The window's change, the batch, `set`
// and plans make their changes here.
#pragma once

#include <string>

#include "exchange/operation.h"

namespace ardvix::exchange {

// Whether "pwconfirm" goes first: always, but for a device in its initial state given
// static settings, which takes no password. A switch to DHCP is confirmed in any state.
bool ConfirmsPasswordFirst(bool initial_state, const Request& request);

// probe_target: the address probed before the request (dotted; empty: none).
Operation MakeChange(DeviceRef device, bool initial_state, std::string password, Request request,
                     std::string local_text, std::string probe_target);

}  // namespace ardvix::exchange
