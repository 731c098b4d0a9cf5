/*
 * Wraps one IPv4 UDP socket bound to every local address, with IP_PKTINFO on so that each receive
 * learns the datagram's destination address and arrival interface and each send can name its
 * source address and outgoing interface. Open must succeed before the other calls, which use the
 * descriptor it stores. Receive reads through ReceiveOne and drops the extra copies that links
 * other than the segment's see. Receive and Send both look up interfaces through
 * InterfaceHolding's address cache, and JoinGroup adds the multicast memberships.
 */
#include "udp_endpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace camsim {
namespace {

// Eight MiB is requested for both the receive and the send buffer, so that more datagrams can
// queue while the loop is busy.
constexpr int kBufferBytes = 8 * 1024 * 1024;
// The receive buffer's size; a longer datagram is cut to it and reported through truncated_length.
constexpr size_t kLargestDatagram = 65536;

void SetBuffer(int fd, int force_option, int option) {
  // The forced variants pass the system limit when we are root; otherwise take what is allowed.
  if (setsockopt(fd, SOL_SOCKET, force_option, &kBufferBytes, sizeof kBufferBytes) != 0) {
    // The plain option is capped by the system limit; its failure is ignored and the socket keeps
    // its default size.
    setsockopt(fd, SOL_SOCKET, option, &kBufferBytes, sizeof kBufferBytes);
  }
}

}  // namespace

UdpEndpoint::~UdpEndpoint() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::string> UdpEndpoint::Open(uint16_t port) {
  // SOCK_CLOEXEC keeps the descriptor from passing to programs started with exec.
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return std::string("cannot create a UDP socket: ") + std::strerror(errno);
  const int on = 1;
  // Failures of SO_REUSEADDR and SO_BROADCAST are not checked; SO_BROADCAST is needed before
  // sending to a broadcast address.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // Only IP_PKTINFO is required, because ReceiveOne reads destinations and Send sets sources
  // through it; an early return leaves fd_ open for the destructor to close.
  if (setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) {
    return std::string("cannot enable IP_PKTINFO: ") + std::strerror(errno);
  }
  SetBuffer(fd_, SO_RCVBUFFORCE, SO_RCVBUF);
  SetBuffer(fd_, SO_SNDBUFFORCE, SO_SNDBUF);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return "cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

std::optional<Request> UdpEndpoint::Receive(size_t& truncated_length) {
  for (;;) {
    int arrival = 0;
    auto request = ReceiveOne(truncated_length, arrival);
    // A datagram is kept at once when nothing arrived, no segment is named, the arrival interface
    // is unknown (0), or it came in on the segment itself.
    if (!request || segment_ == 0 || arrival == 0 || arrival == segment_) return request;
    // On any other link a datagram counts only when addressed to an address that link holds; a
    // broadcast address held by no interface gives 0, which never matches the nonzero arrival, so
    // that copy is dropped and the next one is read.
    if (InterfaceHolding(request->destination_ip) == arrival) return request;
    // A copy of a segment-wide datagram on a device's own link: the segment's copy counts.
  }
}

std::optional<Request> UdpEndpoint::ReceiveOne(size_t& truncated_length, int& arrival) {
  // Reset first, so every return, failure included, leaves 0 unless truncation is found.
  truncated_length = 0;
  std::vector<uint8_t> buffer(kLargestDatagram);
  sockaddr_in source{};
  iovec io{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
  msghdr message{};
  message.msg_name = &source;
  message.msg_namelen = sizeof source;
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // MSG_TRUNC makes the result the datagram's real length.
  const ssize_t length = recvmsg(fd_, &message, MSG_DONTWAIT | MSG_TRUNC);
  // Covers both an empty queue under MSG_DONTWAIT and real errors; the caller cannot tell them
  // apart.
  if (length < 0) return std::nullopt;
  // With MSG_TRUNC the kernel still copies only buffer.size() bytes but returns the full length,
  // so a length above 65536 marks a cut datagram.
  if (static_cast<size_t>(length) > buffer.size()) truncated_length = static_cast<size_t>(length);
  buffer.resize(std::min(static_cast<size_t>(length), buffer.size()));

  Request request;
  request.source_ip = ntohl(source.sin_addr.s_addr);
  request.source_port = ntohs(source.sin_port);
  // Without an IP_PKTINFO message the destination stays as Request default-constructs it and
  // arrival stays 0, which Receive accepts.
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      // Copied out because CMSG_DATA need not be aligned for in_pktinfo.
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      request.destination_ip = ntohl(info.ipi_addr.s_addr);
      arrival = info.ipi_ifindex;
    }
  }
  request.datagram = std::move(buffer);
  return request;
}

std::optional<std::string> UdpEndpoint::JoinGroup(uint32_t group,
                                                  const std::vector<std::string>& interfaces) {
  const int off = 0;
  // Keeps the socket's own multicasts from coming back to it; a failure here is ignored.
  setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &off, sizeof off);
  std::vector<int> indexes;
  if (!interfaces.empty()) {
    for (const std::string& name : interfaces) {
      const unsigned index = if_nametoindex(name.c_str());
      // The first unknown name ends the call before any group is joined.
      if (index == 0) return "no interface " + name + " to join the WS-Discovery group on";
      indexes.push_back(static_cast<int>(index));
    }
  } else {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::string("getifaddrs: ") + std::strerror(errno);
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0 ||
          (a->ifa_flags & IFF_MULTICAST) == 0)
        continue;
      const int index = static_cast<int>(if_nametoindex(a->ifa_name));
      // An interface with several IPv4 addresses is listed once per address, so its index is added
      // only once.
      if (index > 0 && std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        indexes.push_back(index);
    }
    freeifaddrs(list);
  }
  for (const int index : indexes) {
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_ifindex = index;
    // Stops at the first failure; memberships already added on earlier interfaces remain.
    if (setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) {
      return "cannot join the WS-Discovery group on interface " + std::to_string(index) + ": " +
             std::strerror(errno);
    }
  }
  return std::nullopt;
}

int UdpEndpoint::InterfaceHolding(uint32_t address) {
  auto found = interface_of_.find(address);
  const auto now = std::chrono::steady_clock::now();
  // A moved address is found again; a miss re-reads the interfaces at most once a second.
  if (found == interface_of_.end() && now - refreshed_ > std::chrono::seconds(1)) {
    refreshed_ = now;
    // Cleared, so an address that has left an interface no longer maps to it.
    interface_of_.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
      for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in in{};
        std::memcpy(&in, a->ifa_addr, sizeof in);
        // If two interfaces list one address, the later one wins; a name that has vanished maps to
        // 0, which reads as none.
        interface_of_[ntohl(in.sin_addr.s_addr)] = static_cast<int>(if_nametoindex(a->ifa_name));
      }
      freeifaddrs(list);
    }
    found = interface_of_.find(address);
  }
  return found == interface_of_.end() ? 0 : found->second;
}

int UdpEndpoint::Send(uint32_t source_ip, uint32_t destination_ip, uint16_t destination_port,
                      std::span<const uint8_t> datagram) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(destination_port);
  destination.sin_addr.s_addr = htonl(destination_ip);
  iovec io{const_cast<uint8_t*>(datagram.data()), datagram.size()};
  // Zeroed, so any padding in the control buffer is sent as zeros.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = &destination;
  message.msg_namelen = sizeof destination;
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // Cannot be null, since msg_controllen holds a whole cmsghdr.
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = IPPROTO_IP;
  c->cmsg_type = IP_PKTINFO;
  c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  // ipi_spec_dst makes source_ip the sender address, and ipi_ifindex picks the outgoing interface;
  // 0, when no interface holds source_ip, leaves the choice to the routing table.
  info.ipi_spec_dst.s_addr = htonl(source_ip);
  info.ipi_ifindex = InterfaceHolding(source_ip);
  std::memcpy(CMSG_DATA(c), &info, sizeof info);
  // errno is read right after sendmsg fails, before any other call can change it.
  return sendmsg(fd_, &message, 0) < 0 ? errno : 0;
}

}  // namespace camsim
