/*
 * Wraps one platform UDP socket. A send recreates the socket lazily when the needs-create flag is
 * set, and a readable event is forwarded as a call sent to the owner. Close and MarkNeedsCreate
 * set the flag; OpenIfNeeded clears it.
 */
#include "protocol/channel_socket.h"

#include "protocol/command_datagram.h"

namespace ardvix::protocol {

ChannelSocket::ChannelSocket(platform::UdpSocketFactory& factory)
    : socket_(factory.CreateUdpSocket()) {
  socket_->SetReadableCallback([this] { OnReceive(); });
}

ChannelSocket::~ChannelSocket() { socket_->Close(); }

void ChannelSocket::OpenIfNeeded() {
  if (!needs_create_) return;
  // Close first, because after MarkNeedsCreate the old socket is still open.
  socket_->Close();
  socket_->Open();
  needs_create_ = false;
}

void ChannelSocket::SendCommand(std::span<const uint8_t> frame) {
  OpenIfNeeded();
  socket_->SetBroadcast(1);
  socket_->SendTo(frame, kBroadcastAddress, DEVICE_PORT);
}

platform::ReceiveResult ChannelSocket::Receive(std::span<uint8_t> buffer) {
  return socket_->Receive(buffer);
}

void ChannelSocket::Close() {
  socket_->Close();
  needs_create_ = true;
}

void ChannelSocket::OnReceive() {
  // Keep the owner and the handler alive across the call, which may replace them.
  auto owner = owner_;
  auto on_readable = on_readable_;
  if (owner && on_readable) owner->SendCall(std::move(on_readable));
}

}  // namespace ardvix::protocol
