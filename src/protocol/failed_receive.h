// What the operator is told when a receive fails on the discovery, network-settings or
// video-settings channel.
#pragma once

#include <string>

namespace ardvix::protocol {

struct FailedReceiveMessages {
  std::string first;           // shown for every failure
  std::string error_template;  // "...: %d", shown for errors other than would-block/too large
};

inline constexpr const char* kTooLargeMessage = "The datagram was too large and was truncated";

const FailedReceiveMessages& DiscoveryReceiveMessages();
const FailedReceiveMessages& IpChangeReceiveMessages();
const FailedReceiveMessages& VideoSetReceiveMessages();

// "%d" in the template replaced by the number.
std::string FormatErrorMessage(const std::string& error_template, int code);

}  // namespace ardvix::protocol
