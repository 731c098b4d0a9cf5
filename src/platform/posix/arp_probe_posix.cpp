#include "platform/posix/arp_probe_posix.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <linux/if_arp.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ardvix::platform {
namespace {

constexpr size_t kArpBytes = 28;  // Ethernet/IPv4 ARP: 8-byte header, 2 x (6 + 4)
constexpr size_t kSenderHardware = 8;
constexpr size_t kSenderAddress = 14;
constexpr size_t kTargetAddress = 24;
// Bound on the packets read by one Answered(): the filter passes only the holder's.
constexpr int kMostReadsPerCheck = 256;

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t GetU32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

class PosixArpProbe : public ArpProbe {
 public:
  PosixArpProbe(int fd, int interface_index, uint32_t address, const uint8_t* own_hardware)
      : fd_(fd), interface_index_(interface_index), address_(address) {
    std::memcpy(own_hardware_.data(), own_hardware, own_hardware_.size());
  }
  ~PosixArpProbe() override { close(fd_); }
  PosixArpProbe(const PosixArpProbe&) = delete;
  PosixArpProbe& operator=(const PosixArpProbe&) = delete;

  bool Send() override {
    std::array<uint8_t, kArpBytes> probe{};
    PutU16(&probe[0], ARPHRD_ETHER);
    PutU16(&probe[2], ETH_P_IP);
    probe[4] = 6;
    probe[5] = 4;
    PutU16(&probe[6], ARPOP_REQUEST);
    std::memcpy(&probe[kSenderHardware], own_hardware_.data(), own_hardware_.size());
    // Sender address 0.0.0.0 (RFC 5227): no host takes our address into its cache, and
    // the holder answers whatever subnet it is in. Target hardware address zero.
    PutU32(&probe[kTargetAddress], address_);
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_protocol = htons(ETH_P_ARP);
    to.sll_ifindex = interface_index_;
    to.sll_halen = 6;
    std::memset(to.sll_addr, 0xFF, 6);
    ssize_t sent;
    do {
      sent =
          sendto(fd_, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(probe.size());
  }

  bool Answered() override {
    std::array<uint8_t, 64> packet{};
    for (int i = 0; i < kMostReadsPerCheck && !answered_; ++i) {
      sockaddr_ll from{};
      socklen_t length = sizeof from;
      const ssize_t got = recvfrom(fd_, packet.data(), packet.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &length);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;  // nothing more waits (or the socket failed: nothing to learn)
      if (from.sll_pkttype == PACKET_OUTGOING || got < static_cast<ssize_t>(kArpBytes)) continue;
      if (packet[4] != 6 || packet[5] != 4) continue;
      if (GetU32(&packet[kSenderAddress]) != address_) continue;
      if (std::memcmp(&packet[kSenderHardware], own_hardware_.data(), 6) == 0) continue;
      answered_ = true;
    }
    return answered_;
  }

 private:
  int fd_;
  int interface_index_;
  uint32_t address_;
  std::array<uint8_t, 6> own_hardware_{};
  bool answered_ = false;
};

}  // namespace

ArpProbeOpenResult PosixArpProbeFactory::Open(int interface_index, uint32_t address) {
  ArpProbeOpenResult result;
  // Protocol 0 receives nothing until bind: the filter is in place before any packet.
  const int fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    result.error_code = errno;
    return result;
  }
  const auto fail = [&](int error) {
    close(fd);
    result.error_code = error;
    return std::move(result);
  };
  // ARP for IPv4 whose sender address is the probed one (offsets from the ARP header, where
  // a datagram packet socket's filter starts).
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 2),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ETH_P_IP, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kSenderAddress),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, address, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, 64),
      BPF_STMT(BPF_RET | BPF_K, 0),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  if (setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0) {
    return fail(errno);
  }
  // Our own probes are not answers; older kernels without the option are covered by the
  // packet type and hardware address checks when reading.
  const int on = 1;
  setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &on, sizeof on);
  sockaddr_ll link{};
  link.sll_family = AF_PACKET;
  link.sll_protocol = htons(ETH_P_ARP);
  link.sll_ifindex = interface_index;
  if (bind(fd, reinterpret_cast<sockaddr*>(&link), sizeof link) != 0) return fail(errno);
  sockaddr_ll own{};
  socklen_t length = sizeof own;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length) != 0) return fail(errno);
  if (own.sll_hatype != ARPHRD_ETHER || own.sll_halen != 6) return fail(EPROTONOSUPPORT);
  result.probe = std::make_unique<PosixArpProbe>(fd, interface_index, address, own.sll_addr);
  return result;
}

}  // namespace ardvix::platform
