#include "window/failed_receive_boxes.h"

#include "protocol/answer_datagram.h"

namespace ardvix::window {

void HandleFailedReceive(const platform::ReceiveResult& result, std::span<const uint8_t> received,
                         const protocol::FailedReceiveMessages& messages,
                         protocol::ChannelSocket& channel, OperatorOutput& out) {
  // Everything the boxes need is taken first: a box's loop may run other handlers that
  // reuse the receive buffer.
  const platform::ReceiveError error = result.error;
  const int code = result.error_code;
  const std::string received_text = error == platform::ReceiveError::kTruncated
                                        ? protocol::TextUpToZero(received, 0, received.size())
                                        : std::string();
  // The channel is closed before the first box: left open, its next datagram would be
  // handled inside the box, and a stream of bad datagrams would stack a box per datagram.
  channel.Close();
  out.ShowMessage(messages.first);
  switch (error) {
    case platform::ReceiveError::kWouldBlock:
    case platform::ReceiveError::kNone:
      break;
    case platform::ReceiveError::kTruncated:
      out.ShowMessage(protocol::kTooLargeMessage);
      out.AppendLine(received_text);
      break;
    case platform::ReceiveError::kOther:
      out.ShowMessage(protocol::FormatErrorMessage(messages.error_template, code));
      break;
  }
}

}  // namespace ardvix::window
