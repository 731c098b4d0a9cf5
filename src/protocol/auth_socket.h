// The credential channel: reads the device's plain-text answer to a password confirmation
// itself and reports "OK", "NO" or anything else as three distinct notifications.
//
// Only the device being changed is heard: the request is broadcast, so every host on the
// segment sees it and the port it came from, and could answer "OK" for the device. A
// datagram from any other address is read and dropped without a notification.
#pragma once

#include <string>

#include "protocol/channel_socket.h"

namespace ardvix::protocol {

class CAuthSocket : public ChannelSocket {
 public:
  using ChannelSocket::ChannelSocket;

  // The address the answer has to come from (dotted decimal), for the request about to be
  // sent; with none set, no answer counts.
  void ExpectAnswerFrom(std::string address) { expected_source_ = std::move(address); }
  // Datagrams dropped because they came from another address, since construction.
  int foreign_answers() const { return foreign_answers_; }

  // The notification an answer text gives.
  static uint32_t NotificationFor(const std::string& answer);

 protected:
  void OnReceive() override;
  uint32_t notification() const override;

 private:
  std::string expected_source_;
  int foreign_answers_ = 0;
};

}  // namespace ardvix::protocol
