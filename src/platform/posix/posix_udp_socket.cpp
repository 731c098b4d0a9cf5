#include "platform/posix/posix_udp_socket.h"
#include "platform/posix/send_on_interface.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "platform/posix/ipv4_interfaces.h"

namespace ardvix::platform {

namespace {

// Room for the largest UDP payload over IPv4, so a kept datagram is never cut.
constexpr size_t kLargestDatagram = 65536;

void SetSource(ReceiveResult& result, const sockaddr_in& source) {
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &source.sin_addr, dotted, sizeof dotted);
  result.source_address = dotted;
  result.source_port = ntohs(source.sin_port);
}

// Room for the IP_PKTINFO that every receive asks for.
constexpr size_t kReceiveControlBytes = CMSG_SPACE(sizeof(in_pktinfo));

// The arrival interface from a received message's IP_PKTINFO; 0 when it carries none.
int ArrivalInterface(msghdr& message) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO &&
        c->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo))) {
      in_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      return info.ipi_ifindex;
    }
  }
  return 0;
}

// One datagram taken from the kernel without waiting.
struct KernelDatagram {
  ssize_t received = -1;   // what recvmsg returned; errno tells the failure when negative
  bool truncated = false;  // longer than the buffer: the rest is lost
  sockaddr_in source{};
  int interface_index = 0;
};

// recvmsg into buffer, asking for the arrival interface, again when a signal interrupts it.
KernelDatagram ReceiveFromKernel(int fd, std::span<uint8_t> buffer) {
  KernelDatagram datagram;
  iovec storage{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[kReceiveControlBytes] = {};
  msghdr message{};
  message.msg_name = &datagram.source;
  message.msg_namelen = sizeof datagram.source;
  message.msg_iov = &storage;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  do {
    datagram.received = recvmsg(fd, &message, MSG_DONTWAIT);
  } while (datagram.received < 0 && errno == EINTR);
  if (datagram.received >= 0) {
    datagram.truncated = (message.msg_flags & MSG_TRUNC) != 0;
    datagram.interface_index = ArrivalInterface(message);
  }
  return datagram;
}

}  // namespace

PosixUdpSocket::PosixUdpSocket(ReadinessWatcher& watcher, int receive_buffer_bytes)
    : watcher_(watcher), receive_buffer_bytes_(receive_buffer_bytes) {}

PosixUdpSocket::~PosixUdpSocket() {
  Close();
  if (kept_signal_fd_ >= 0) close(kept_signal_fd_);
}

bool PosixUdpSocket::Open() {
  Close();
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = 0;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return false;
  }
  // Each datagram then tells on which interface it arrived: an answering device is on the
  // segment of that interface, which is where its new address has to be probed.
  const int on = 1;
  setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  fd_ = fd;
  AskForReceiveBuffer();
  UpdateWatch();
  return true;
}

void PosixUdpSocket::AskForReceiveBuffer() {
  int asked = receive_buffer_bytes_;
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
  if (receive_buffer_bytes_ != kReceiveBufferBytes) return;
  // The kernel doubles what it grants (bookkeeping overhead) and caps SO_RCVBUF at
  // net.core.rmem_max; only a privileged process may go past that cap with
  // SO_RCVBUFFORCE. Without the privilege that call fails with EPERM and the capped size
  // stays, which is fine.
  int granted = 0;
  socklen_t length = sizeof granted;
  if (getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 &&
      granted < 2 * kReceiveBufferBytes) {
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked);
  }
}

void PosixUdpSocket::Close() {
  if (watch_) {
    watcher_.Unwatch(*watch_);
    watch_.reset();
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  // What was kept belonged to this socket: a reopened one starts empty, as the kernel's does.
  kept_.Clear();
  UpdateKeptSignal();
}

uint16_t PosixUdpSocket::LocalPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

bool PosixUdpSocket::SetBroadcast(int on) {
  if (fd_ < 0) return false;
  return setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

std::optional<sockaddr_in> PosixUdpSocket::Destination(const std::string& address,
                                                       uint16_t port) const {
  if (fd_ < 0) {
    errno = EBADF;
    return std::nullopt;
  }
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &destination.sin_addr) != 1) {
    errno = EINVAL;
    return std::nullopt;
  }
  return destination;
}

namespace {

bool IsBroadcastOrMulticast(const sockaddr_in& destination) {
  return destination.sin_addr.s_addr == htonl(INADDR_BROADCAST) ||
         IN_MULTICAST(ntohl(destination.sin_addr.s_addr));
}

}  // namespace

int PosixUdpSocket::SendTo(std::span<const uint8_t> frame, const std::string& address,
                           uint16_t port) {
  const auto destination = Destination(address, port);
  if (!destination) return -1;
  if (IsBroadcastOrMulticast(*destination)) return SendOutOfEveryInterface(frame, *destination);
  return SendPlain(frame, *destination);
}

// IP_PKTINFO names the interface for this one datagram: a limited broadcast or a multicast
// leaves there and nowhere else, whatever the routes; a unicast is routed as if the
// interface were the only one (on-link when no route through it says otherwise).
int PosixUdpSocket::SendToInterface(std::span<const uint8_t> frame, const std::string& address,
                                    uint16_t port, int interface_index) {
  const auto destination = Destination(address, port);
  if (!destination) return -1;
  const bool to_segment = IsBroadcastOrMulticast(*destination);
  for (const InterfaceInfo& nic : ListIpv4Interfaces()) {
    if (interface_index <= 0 || nic.index != interface_index || !nic.up) continue;
    if (to_segment && (nic.loopback || !nic.broadcast)) continue;
    const ssize_t sent = SendOnInterface(fd_, frame, *destination, nic.index, nic.address, 0);
    return sent < 0 ? -1 : static_cast<int>(sent);
  }
  errno = ENXIO;  // no such interface, or not one this datagram may leave through
  return -1;
}

int PosixUdpSocket::SendPlain(std::span<const uint8_t> frame, const sockaddr_in& destination) {
  const ssize_t sent = sendto(fd_, frame.data(), frame.size(), 0,
                              reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
  return sent < 0 ? -1 : static_cast<int>(sent);
}

// A plain sendto(255.255.255.255) leaves only through the interface of the default route,
// and fails with ENETUNREACH when there is none: the usual case of a laptop with a static
// address on the cameras' switch. So the datagram leaves once through each up,
// broadcast-capable interface, chosen per datagram with IP_PKTINFO (no privilege needed).
// The source address is that interface's own, and every answer comes back to this socket.
// A multicast datagram goes the same way: IP_PKTINFO's interface wins over the socket's
// multicast interface, so the group is reached on every segment, not only the default one.
int PosixUdpSocket::SendOutOfEveryInterface(std::span<const uint8_t> frame,
                                            const sockaddr_in& destination) {
  std::set<int> used_indexes;  // an interface with several addresses is used once
  bool any_interface = false;
  bool any_sent = false;
  int last_error = 0;
  for (const InterfaceInfo& nic : ListIpv4Interfaces()) {
    if (!nic.up || nic.loopback || !nic.broadcast || nic.index <= 0) continue;
    if (!used_indexes.insert(nic.index).second) continue;
    any_interface = true;

    if (SendOnInterface(fd_, frame, destination, nic.index, nic.address, 0) >= 0) {
      any_sent = true;
    } else {
      last_error = errno;
    }
  }
  if (!any_interface) return SendPlain(frame, destination);
  if (any_sent) return static_cast<int>(frame.size());
  errno = last_error;
  return -1;
}

ReceiveResult PosixUdpSocket::Receive(std::span<uint8_t> buffer) {
  ReceiveResult result;
  if (fd_ < 0) {
    result.error_code = EBADF;
    return result;
  }
  if (!kept_.empty()) {
    ReceiveResult kept = kept_.Take(buffer);
    UpdateKeptSignal();
    return kept;
  }
  const KernelDatagram datagram = ReceiveFromKernel(fd_, buffer);
  if (datagram.received < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      result.error = ReceiveError::kWouldBlock;
    } else {
      result.error = ReceiveError::kOther;
    }
    result.error_code = errno;
    return result;
  }
  result.bytes = static_cast<int>(datagram.received);
  result.error = datagram.truncated ? ReceiveError::kTruncated : ReceiveError::kNone;
  SetSource(result, datagram.source);
  result.interface_index = datagram.interface_index;
  return result;
}

void PosixUdpSocket::WaitDraining(uint32_t ms) {
  using std::chrono::steady_clock;
  const steady_clock::time_point deadline = steady_clock::now() + std::chrono::milliseconds(ms);
  if (kept_signal_fd_ < 0) kept_signal_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without the eventfd kept datagrams could not be announced: keep them in the kernel.
  bool draining = fd_ >= 0 && kept_signal_fd_ >= 0;
  for (;;) {
    const steady_clock::time_point now = steady_clock::now();
    if (now >= deadline) break;
    if (!draining) {
      std::this_thread::sleep_until(deadline);
      break;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd readable{fd_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) {
      draining = false;
    } else if (ready > 0) {
      draining = DrainKernelQueue();
    }
  }
  UpdateKeptSignal();
}

bool PosixUdpSocket::DrainKernelQueue() {
  std::vector<uint8_t> scratch(kLargestDatagram);
  for (;;) {
    if (kept_.bytes() >= kDrainedBytesLimit) return false;
    const KernelDatagram datagram = ReceiveFromKernel(fd_, scratch);
    if (datagram.received < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      // A failure is kept in its place in the order; the wait ends without draining more,
      // so a failure that repeats cannot spin.
      kept_.KeepFailure(errno);
      return false;
    }
    kept_.Keep(std::span(scratch).first(static_cast<size_t>(datagram.received)),
               ntohl(datagram.source.sin_addr.s_addr), ntohs(datagram.source.sin_port),
               datagram.interface_index);
  }
}

void PosixUdpSocket::UpdateKeptSignal() {
  const bool wanted =
      !kept_.empty() && fd_ >= 0 && static_cast<bool>(on_readable_) && kept_signal_fd_ >= 0;
  if (wanted && !kept_watch_) {
    const uint64_t one = 1;
    if (write(kept_signal_fd_, &one, sizeof one) != sizeof one) return;
    kept_watch_ = watcher_.Watch(kept_signal_fd_, [this] { DispatchReadable(); });
  } else if (!wanted && kept_watch_) {
    watcher_.Unwatch(*kept_watch_);
    kept_watch_.reset();
    uint64_t count = 0;
    if (read(kept_signal_fd_, &count, sizeof count) < 0) count = 0;  // resets the eventfd
  }
}

void PosixUdpSocket::SetReadableCallback(std::function<void()> on_readable) {
  on_readable_ = std::move(on_readable);
  UpdateWatch();
  UpdateKeptSignal();
}

void PosixUdpSocket::UpdateWatch() {
  const bool wanted = fd_ >= 0 && static_cast<bool>(on_readable_);
  if (wanted && !watch_) {
    watch_ = watcher_.Watch(fd_, [this] { DispatchReadable(); });
  } else if (!wanted && watch_) {
    watcher_.Unwatch(*watch_);
    watch_.reset();
  }
}

void PosixUdpSocket::DispatchReadable() {
  // The callback may close, reopen or destroy this socket, or replace the callback: it runs
  // from a copy, and nothing of this object is touched after it returns.
  const std::function<void()> callback = on_readable_;
  if (callback) callback();
}

std::unique_ptr<UdpSocket> PosixUdpSocketFactory::CreateUdpSocket() {
  return std::make_unique<PosixUdpSocket>(watcher_, receive_buffer_bytes_);
}

}  // namespace ardvix::platform
