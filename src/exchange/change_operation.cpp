/*
 * Builds an Operation from its parts and sets confirm_password through ConfirmsPasswordFirst, so
 * every caller gets the same rule.
 */
#include "exchange/change_operation.h"

#include <utility>
#include <variant>

namespace ardvix::exchange {

bool ConfirmsPasswordFirst(bool initial_state, const Request& request) {
  // Only a device in its initial state given StaticSettings skips confirmation; DHCP and video
  // requests always confirm first.
  return !(initial_state && std::holds_alternative<StaticSettings>(request));
}

Operation MakeChange(DeviceRef device, bool initial_state, std::string password, Request request,
                     std::string local_text, std::string probe_target) {
  Operation operation;
  operation.confirm_password = ConfirmsPasswordFirst(initial_state, request);
  operation.device = std::move(device);
  operation.password = std::move(password);
  operation.request = std::move(request);
  operation.local_text = std::move(local_text);
  operation.probe_target = std::move(probe_target);
  return operation;
}

}  // namespace ardvix::exchange
