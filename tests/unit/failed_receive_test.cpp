/*
 * Drives the failure path of a channel's receive: a fake network makes Receive fail with a chosen
 * error, or a real loopback socket receives an oversized datagram. In each case
 * HandleFailedReceive must show that channel's message texts through a recording output and close
 * the channel, so the channel must be created again before its next use. Each channel's message
 * set is checked by its first text and by its formatted error line.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/fake_udp_network.h"
#include "platform/posix/poll_readiness_watcher.h"
#include "platform/posix/posix_udp_socket.h"
#include "protocol/channel_socket.h"
#include "protocol/failed_receive.h"
#include "support/lambda_target.h"
#include "support/recording_output.h"
#include "window/failed_receive_boxes.h"

namespace ardvix::protocol {
namespace {

using platform::ReceiveError;
using testing::RecordingOutput;
using window::HandleFailedReceive;

struct FailureCase {
  const char* name;
  ReceiveError error;
  int code;
  // The expected output events in order; "box:" marks a message box and "log:" a log line.
  std::vector<std::string> shown;
};

class FailedReceive : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedReceive, ShowsTheMessagesAndClosesTheChannel) {
  const FailureCase& c = GetParam();
  platform::headless::FakeUdpNetwork net;
  CBroadcastSocket channel(net);
  RecordingOutput out;
  channel.OpenIfNeeded();
  // Would-block is made by signalling readable with no datagram queued; other errors are queued
  // with their code.
  if (c.error == ReceiveError::kWouldBlock) {
    net.SignalReadable(channel.local_port());
  } else {
    net.DeliverError(channel.local_port(), c.error, c.code);
  }
  std::array<uint8_t, 300> buffer{};
  const platform::ReceiveResult r = channel.Receive(buffer);
  ASSERT_FALSE(r.ok());
  // The test expects only the first box for would-block, and the error line with its code for
  // other errors, e.g. 104 gives "OnBroadReceive error: 104".
  HandleFailedReceive(r, buffer, DiscoveryReceiveMessages(), channel, out);
  EXPECT_EQ(out.events, c.shown);
  // A failed receive must leave the channel closed and marked to be created again.
  EXPECT_FALSE(channel.is_open());
  EXPECT_TRUE(channel.needs_create());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FailedReceive,
    ::testing::Values(
        FailureCase{"NothingWaiting",
                    ReceiveError::kWouldBlock,
                    0,
                    {"box:Socket error when receiving packets.. restart broadcasting~!"}},
        FailureCase{"OtherError",
                    ReceiveError::kOther,
                    104,
                    {"box:Socket error when receiving packets.. restart broadcasting~!",
                     "box:OnBroadReceive error: 104"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FailedReceiveMessages, EachChannelHasItsOwnTexts) {
  EXPECT_EQ(FormatErrorMessage(IpChangeReceiveMessages().error_template, 11),
            "IP Change Receive error: 11");
  EXPECT_EQ(FormatErrorMessage(VideoSetReceiveMessages().error_template, 9), "OnVideoSet error: 9");
  EXPECT_EQ(IpChangeReceiveMessages().first, "Receive Socket error when receiving packet.. ~!");
  EXPECT_EQ(VideoSetReceiveMessages().first,
            "Chandge Voideo set Socket error when receiving packets.. restart broadcasting~!");
}

// A real 400-byte datagram on loopback reaches a channel's socket: the receive sees it as
// truncated and the "too large" path runs, with the datagram's start in the log.
TEST(FailedReceiveReal, DatagramOver300BytesTakesTheTooLargePath) {
  platform::PollReadinessWatcher watcher;
  platform::PosixUdpSocketFactory factory(watcher);
  CBroadcastSocket channel(factory);
  RecordingOutput out;
  int handled = 0;
  // The handler runs when the socket becomes readable; it receives into 300 bytes and expects the
  // 400-byte datagram to read as truncated.
  channel.SetReadableHandler(std::make_shared<testing::LambdaTarget>(), [&] {
    ++handled;
    std::array<uint8_t, 300> buffer{};
    const platform::ReceiveResult r = channel.Receive(buffer);
    ASSERT_EQ(r.error, ReceiveError::kTruncated);
    HandleFailedReceive(r, buffer, DiscoveryReceiveMessages(), channel, out);
  });
  channel.OpenIfNeeded();
  ASSERT_TRUE(channel.is_open());

  // A plain POSIX socket sends to the channel's port on loopback, so the datagram comes through
  // the real socket factory and poll watcher.
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sender, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(channel.local_port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string datagram = "start-of-a-long-answer";
  // The datagram is padded with 'z' to 400 bytes, over the 300-byte receive buffer.
  datagram.resize(400, 'z');
  ASSERT_EQ(::sendto(sender, datagram.data(), datagram.size(), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to),
            400);
  ::close(sender);

  // Polls up to 20 times, 100 ms each, and stops as soon as the handler has run once.
  for (int i = 0; i < 20 && handled == 0; ++i) watcher.RunOnce(100);
  ASSERT_EQ(handled, 1);
  ASSERT_EQ(out.events.size(), 3u);
  EXPECT_EQ(out.events[0], "box:Socket error when receiving packets.. restart broadcasting~!");
  EXPECT_EQ(out.events[1], "box:The datagram was too large and was truncated");
  // The logged text is the first 300 bytes, exactly what fit in the buffer.
  EXPECT_EQ(out.events[2], "log:" + datagram.substr(0, 300));
  EXPECT_FALSE(channel.is_open());
}

}  // namespace
}  // namespace ardvix::protocol
