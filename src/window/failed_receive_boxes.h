// The one procedure for a receive that failed on the discovery channel: the channel closes,
// then the operator is told in boxes what failed.
#pragma once

#include <span>

#include "platform/udp_socket.h"
#include "protocol/channel_socket.h"
#include "protocol/failed_receive.h"
#include "window/operator_output.h"

namespace ardvix::window {

// Closes the channel, then shows the first message and what the error calls for.
// `received` is the buffer as the failed receive left it: for a datagram that was too large
// it holds its start, which goes to the log.
void HandleFailedReceive(const platform::ReceiveResult& result, std::span<const uint8_t> received,
                         const protocol::FailedReceiveMessages& messages,
                         protocol::ChannelSocket& channel, OperatorOutput& out);

}  // namespace ardvix::window
