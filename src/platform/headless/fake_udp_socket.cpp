/*
 * Turns each UdpSocket call into a FakeUdpNetwork call keyed by this socket's port, where port 0
 * means closed.
 */
#include "platform/headless/fake_udp_socket.h"

#include <cerrno>
#include <utility>
#include <vector>

namespace ardvix::platform::headless {

// Unbinding here means the network never keeps a pointer to a destroyed socket.
FakeUdpSocket::~FakeUdpSocket() { Close(); }

bool FakeUdpSocket::Open() {
  // Reopening first unbinds the old port, which is recorded as closed, before a new one is taken.
  Close();
  port_ = network_.Bind(this);
  return true;
}

void FakeUdpSocket::Close() {
  if (port_ == 0) return;
  network_.Unbind(port_);
  port_ = 0;
}

bool FakeUdpSocket::SetBroadcast(int on) {
  if (port_ == 0) return false;
  return network_.SetBroadcast(port_, on);
}

int FakeUdpSocket::SendTo(std::span<const uint8_t> frame, const std::string& address,
                          uint16_t port) {
  // A closed socket still passes its send on, and the network records it as failed with local port
  // 0.
  return network_.SendTo(port_, std::vector<uint8_t>(frame.begin(), frame.end()), address, port);
}

int FakeUdpSocket::SendToInterface(std::span<const uint8_t> frame, const std::string& address,
                                   uint16_t port, int interface_index) {
  return network_.SendTo(port_, std::vector<uint8_t>(frame.begin(), frame.end()), address, port,
                         interface_index);
}

platform::ReceiveResult FakeUdpSocket::Receive(std::span<uint8_t> buffer) {
  // A closed socket answers EBADF itself instead of the network's EAGAIN.
  if (port_ == 0) {
    platform::ReceiveResult closed;
    closed.error = platform::ReceiveError::kOther;
    closed.error_code = EBADF;
    return closed;
  }
  return network_.Receive(port_, buffer);
}

void FakeUdpSocket::SetReadableCallback(std::function<void()> on_readable) {
  on_readable_ = std::move(on_readable);
}

}  // namespace ardvix::platform::headless
