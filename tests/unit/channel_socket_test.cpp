/*
 * Drives CBroadcastSocket against FakeUdpNetwork, which records every sent datagram with the local
 * port it left from and runs readable callbacks one at a time through DispatchOneReadable. The
 * channel gets a socket on the first SendCommand or OpenIfNeeded. It keeps that port until Close,
 * or until a MarkNeedsCreate is followed by the next send. A readable handler is tied to an owner
 * object, and no handler runs once the channel is closed from inside it or its owner is closed.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/headless/fake_udp_network.h"
#include "platform/notification_queue.h"
#include "protocol/channel_socket.h"
#include "protocol/command_datagram.h"
#include "support/lambda_target.h"

namespace ardvix::protocol {
namespace {

using platform::headless::FakeUdpNetwork;

// Only the frame's length, kFrameLength, is checked later; the discover command and its line just
// make it a valid frame.
std::vector<uint8_t> Frame() {
  std::vector<uint8_t> f(kFrameLength);
  BuildFrame(f, kCmdDiscover, {"LI=10.0.0.1\n"});
  return f;
}

TEST(Channel, OpenChannelKeepsItsPortAndACloseGivesANewOne) {
  FakeUdpNetwork net;
  CBroadcastSocket channel(net);
  // A fresh channel has no socket yet; the first SendCommand creates one.
  EXPECT_TRUE(channel.needs_create());
  channel.SendCommand(Frame());
  channel.SendCommand(Frame());
  channel.Close();
  EXPECT_TRUE(channel.needs_create());
  EXPECT_FALSE(channel.is_open());
  channel.SendCommand(Frame());

  const auto sent = net.sent();
  // The first two sends share one socket; the third comes after Close, so it opened a new socket
  // on another port.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].local_port, sent[1].local_port);
  EXPECT_NE(sent[2].local_port, sent[0].local_port);
  for (const auto& d : sent) {
    EXPECT_EQ(d.address, "255.255.255.255");
    EXPECT_EQ(d.port, DEVICE_PORT);
    EXPECT_EQ(d.bytes.size(), kFrameLength);
    EXPECT_EQ(d.broadcast_on, 1);
  }
  // Broadcasting is enabled before every send, also on a socket that already has it.
  EXPECT_EQ(net.BroadcastCalls(sent[0].local_port), 2);
}

TEST(Channel, FlagSetWithoutCloseKeepsReceivingUntilTheNextSendReplacesTheSocket) {
  FakeUdpNetwork net;
  CBroadcastSocket channel(net);
  channel.SendCommand(Frame());
  const uint16_t old_port = channel.local_port();
  // MarkNeedsCreate only raises the flag: the old port stays open and can still receive until the
  // next send swaps in a new socket.
  channel.MarkNeedsCreate();
  EXPECT_TRUE(net.IsPortOpen(old_port));
  channel.SendCommand(Frame());
  EXPECT_FALSE(net.IsPortOpen(old_port));
  EXPECT_NE(channel.local_port(), old_port);
}

TEST(Channel, ClosingFromInsideItsOwnReadableCallbackIsSafe) {
  FakeUdpNetwork net;
  CBroadcastSocket channel(net);
  int handled = 0;
  channel.SetReadableHandler(std::make_shared<testing::LambdaTarget>(), [&] {
    ++handled;
    std::array<uint8_t, 300> buffer{};
    channel.Receive(buffer);
    channel.Close();
  });
  channel.OpenIfNeeded();
  net.Deliver(channel.local_port(), {1, 2, 3}, "10.0.0.9", 7005);
  net.Deliver(channel.local_port(), {4, 5, 6}, "10.0.0.9", 7005);
  // Two datagrams are queued, but the handler closes the channel after the first, so only one
  // handler run may happen.
  while (net.DispatchOneReadable()) {
  }
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(channel.is_open());
}

// The window is destroyed while its channel is still open: a datagram that arrives then runs
// nothing (the handler would reach controls that are gone).
TEST(Channel, NoReadableHandlerRunsOnceItsOwnerIsGone) {
  FakeUdpNetwork net;
  CBroadcastSocket channel(net);
  auto owner =
      std::make_shared<platform::NotificationQueue>([](const platform::Notification&) {}, nullptr);
  int handled = 0;
  channel.SetReadableHandler(owner, [&] {
    ++handled;
    std::array<uint8_t, 300> buffer{};
    channel.Receive(buffer);
  });
  channel.OpenIfNeeded();
  net.Deliver(channel.local_port(), {1, 2, 3}, "10.0.0.9", 7005);
  ASSERT_TRUE(net.DispatchOneReadable());
  EXPECT_EQ(handled, 1);

  // Closing the owner stops the handler even though the channel itself stays open.
  owner->Close();
  net.Deliver(channel.local_port(), {4, 5, 6}, "10.0.0.9", 7005);
  net.DispatchOneReadable();
  EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace ardvix::protocol
