// Datagrams a socket read from the system while the program waited (UdpSocket::WaitDraining),
// kept in arrival order until the program receives them; shared by the socket backends.
// Threads: used by the socket's owner only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/udp_socket.h"

namespace ardvix::platform {

class KeptDatagrams {
 public:
  // A datagram as it arrived; the source address in host byte order.
  void Keep(std::span<const uint8_t> bytes, uint32_t source_address, uint16_t source_port,
            int interface_index);
  // A failure the system reported in place of a datagram, kept in its place in the order.
  void KeepFailure(int error_code);
  // The oldest, as a receive into buffer gives it (cut and marked truncated when longer).
  // Only when not empty().
  ReceiveResult Take(std::span<uint8_t> buffer);
  void Clear();

  bool empty() const { return kept_.empty(); }
  size_t size() const { return kept_.size(); }
  size_t bytes() const { return bytes_; }  // of the datagrams kept, failures count nothing

 private:
  struct Kept {
    std::vector<uint8_t> bytes;
    uint32_t source_address = 0;
    uint16_t source_port = 0;
    int interface_index = 0;
    int error_code = 0;
  };
  std::deque<Kept> kept_;
  size_t bytes_ = 0;
};

}  // namespace ardvix::platform
