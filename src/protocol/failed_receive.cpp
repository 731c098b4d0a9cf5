/*
 * Supplies one fixed pair of operator messages per channel, each a function-local static built on
 * first use, and fills a code into a template.
 */
#include "protocol/failed_receive.h"

namespace ardvix::protocol {

const FailedReceiveMessages& DiscoveryReceiveMessages() {
  static const FailedReceiveMessages m{
      "Socket error when receiving packets.. restart broadcasting~!", "OnBroadReceive error: %d"};
  return m;
}

const FailedReceiveMessages& IpChangeReceiveMessages() {
  static const FailedReceiveMessages m{"Receive Socket error when receiving packet.. ~!",
                                       "IP Change Receive error: %d"};
  return m;
}

const FailedReceiveMessages& VideoSetReceiveMessages() {
  static const FailedReceiveMessages m{
      "Chandge Voideo set Socket error when receiving packets.. restart broadcasting~!",
      "OnVideoSet error: %d"};
  return m;
}

std::string FormatErrorMessage(const std::string& error_template, int code) {
  const auto at = error_template.find("%d");
  // Only the first "%d" is replaced, and a template without one comes back as is: "OnVideoSet
  // error: %d" with 5 gives "OnVideoSet error: 5".
  if (at == std::string::npos) return error_template;
  return error_template.substr(0, at) + std::to_string(code) + error_template.substr(at + 2);
}

}  // namespace ardvix::protocol
