// PosixUdpSocket over the loopback interface only: unicast to 127.0.0.1, nothing broadcast.
// The rules it shares with the fake socket (sizes, errors, callbacks) are run from one table
// by udp_socket_rules_test.cpp; here, what only the kernel's socket has.
#include <arpa/inet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/poll_readiness_watcher.h"
#include "platform/posix/posix_udp_socket.h"

namespace ardvix::platform {
namespace {

class PosixUdpSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(receiver_.Open());
    ASSERT_TRUE(sender_.Open());
  }

  PollReadinessWatcher watcher_;
  PosixUdpSocket receiver_{watcher_};
  PosixUdpSocket sender_{watcher_};
};

TEST_F(PosixUdpSocketTest, SocketWithoutCallbackIsNotWatched) {
  // A level-triggered watch that nobody reads would keep the event loop spinning.
  EXPECT_TRUE(watcher_.empty());
  receiver_.SetReadableCallback([] {});
  EXPECT_FALSE(watcher_.empty());
  receiver_.SetReadableCallback(nullptr);
  EXPECT_TRUE(watcher_.empty());
}

TEST_F(PosixUdpSocketTest, OpenAgainClosesTheOldSocketAndTakesANewPort) {
  const uint16_t first = receiver_.LocalPort();
  ASSERT_NE(first, 0);
  ASSERT_TRUE(receiver_.Open());
  const uint16_t second = receiver_.LocalPort();
  ASSERT_NE(second, 0);
  EXPECT_NE(first, second);  // the kernel picks ephemeral ports at random

  // The first port was released: another socket can bind it.
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(probe, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(first);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << strerror(errno);
  close(probe);
}

TEST_F(PosixUdpSocketTest, LargeReceiveBufferIsInForce) {
  int granted = 0;
  socklen_t length = sizeof granted;
  ASSERT_EQ(getsockopt(receiver_.fd(), SOL_SOCKET, SO_RCVBUF, &granted, &length), 0);
  std::cout << "SO_RCVBUF read back: " << granted << " bytes (euid " << geteuid() << ")\n";
  RecordProperty("so_rcvbuf_bytes", granted);
  if (geteuid() == 0) {
    // The kernel reports twice what it granted.
    EXPECT_GE(granted, 2 * PosixUdpSocket::kReceiveBufferBytes);
  } else {
    EXPECT_GT(granted, 0);
  }
}

TEST_F(PosixUdpSocketTest, BroadcastOptionFollowsTheIntegerGiven) {
  auto read_option = [&] {
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(sender_.fd(), SOL_SOCKET, SO_BROADCAST, &value, &length);
    return value;
  };
  EXPECT_EQ(read_option(), 0);
  EXPECT_TRUE(sender_.SetBroadcast(1));
  EXPECT_EQ(read_option(), 1);
  EXPECT_TRUE(sender_.SetBroadcast(1));  // again on a socket that has it
  EXPECT_EQ(read_option(), 1);
  EXPECT_TRUE(sender_.SetBroadcast(0));
  EXPECT_EQ(read_option(), 0);
}

TEST(PosixUdpSocketFactoryTest, MakesClosedSocketsThatOpen) {
  PollReadinessWatcher watcher;
  PosixUdpSocketFactory factory(watcher);
  std::unique_ptr<UdpSocket> socket = factory.CreateUdpSocket();
  ASSERT_NE(socket, nullptr);
  EXPECT_FALSE(socket->IsOpen());
  EXPECT_TRUE(socket->Open());
  EXPECT_NE(socket->LocalPort(), 0);
}

}  // namespace
}  // namespace ardvix::platform
