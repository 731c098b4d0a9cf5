#include "platform/win32/win32_udp_socket.h"

#include <mstcpip.h>
#include <mswsock.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

namespace ardvix::platform::win32 {

namespace {

constexpr size_t kLargestDatagram = 65536;

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

void SetSource(ReceiveResult& result, const sockaddr_in& source) {
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &source.sin_addr, dotted, sizeof dotted);
  result.source_address = dotted;
  result.source_port = ntohs(source.sin_port);
}

// WSARecvMsg, an extension function of the socket provider; null when it has none.
LPFN_WSARECVMSG RecvMsgOf(SOCKET s) {
  LPFN_WSARECVMSG function = nullptr;
  GUID id = WSAID_WSARECVMSG;
  DWORD returned = 0;
  if (WSAIoctl(s, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function, sizeof function,
               &returned, nullptr, nullptr) != 0) {
    return nullptr;
  }
  return function;
}

}  // namespace

Win32UdpSocket::Datagram Win32UdpSocket::ReceiveFrom(const Bound& bound,
                                                     std::span<uint8_t> buffer) const {
  Datagram d;
  d.interface_index = bound.interface_index;
  if (bound.interface_index == 0 && recv_msg_ != nullptr) {
    // The main socket (0.0.0.0) is told the arrival adapter by IP_PKTINFO: a device that
    // answers by broadcast is then still known to be on that adapter's segment.
    WSABUF data{static_cast<ULONG>(buffer.size()), reinterpret_cast<char*>(buffer.data())};
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr*>(&d.source);
    message.namelen = sizeof d.source;
    message.lpBuffers = &data;
    message.dwBufferCount = 1;
    message.Control = {sizeof control, control};
    DWORD received = 0;
    if (recv_msg_(bound.s, &message, &received, nullptr, nullptr) != 0) {
      d.error = WSAGetLastError();
      if (d.error != WSAEMSGSIZE) return d;
      received = static_cast<DWORD>(buffer.size());
    }
    d.received = static_cast<int>(received);
    d.truncated = d.error == WSAEMSGSIZE || (message.dwFlags & MSG_TRUNC) != 0;
    for (WSACMSGHDR* c = WSA_CMSG_FIRSTHDR(&message); c != nullptr;
         c = WSA_CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        IN_PKTINFO info{};
        std::memcpy(&info, WSA_CMSG_DATA(c), sizeof info);
        d.interface_index = static_cast<int>(info.ipi_ifindex);
      }
    }
    return d;
  }
  int source_length = sizeof d.source;
  const int received =
      recvfrom(bound.s, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0,
               reinterpret_cast<sockaddr*>(&d.source), &source_length);
  if (received < 0) {
    d.error = WSAGetLastError();
    if (d.error != WSAEMSGSIZE) return d;
    d.truncated = true;  // the buffer holds the datagram's start, the rest is lost
    d.received = static_cast<int>(buffer.size());
    return d;
  }
  d.received = received;
  return d;
}

Win32UdpSocket::Win32UdpSocket(SocketEvents& events, HostInfo& host)
    : events_(events), host_(host) {}

Win32UdpSocket::~Win32UdpSocket() { Close(); }

SOCKET Win32UdpSocket::NewBoundSocket(uint32_t address, uint16_t port) const {
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return s;
  // The main socket and the adapters' sockets share one port.
  const BOOL on = TRUE;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  // Windows reports an ICMP port-unreachable as WSAECONNRESET on the next receive of a UDP
  // socket; an answer from one device must not fail because another one has gone.
  BOOL report = FALSE;
  DWORD returned = 0;
  WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
  const int buffer = kReceiveBufferBytes;
  setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
  if (broadcast_ != 0) {
    const BOOL b = TRUE;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&b), sizeof b);
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(address);
  local.sin_port = htons(port);
  if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  u_long non_blocking = 1;
  ioctlsocket(s, FIONBIO, &non_blocking);
  return s;
}

bool Win32UdpSocket::Open() {
  Close();
  const SOCKET s = NewBoundSocket(INADDR_ANY, 0);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in local{};
  int length = sizeof local;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    closesocket(s);
    return false;
  }
  main_ = s;
  port_ = ntohs(local.sin_port);
  const DWORD on = 1;
  if (setsockopt(s, IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char*>(&on), sizeof on) == 0) {
    recv_msg_ = RecvMsgOf(s);
  }
  sockets_.push_back({s, 0, INADDR_ANY});
  WatchAll();
  return true;
}

void Win32UdpSocket::Close() {
  UnwatchAll();
  for (const Bound& bound : sockets_) closesocket(bound.s);
  sockets_.clear();
  main_ = INVALID_SOCKET;
  recv_msg_ = nullptr;
  port_ = 0;
  broadcast_ = 0;
  next_read_ = 0;
  // What was kept belonged to this socket: a reopened one starts empty.
  kept_.Clear();
}

bool Win32UdpSocket::SetBroadcast(int on) {
  if (main_ == INVALID_SOCKET) return false;
  broadcast_ = on;
  const BOOL value = on != 0;
  bool ok = true;
  for (const Bound& bound : sockets_) {
    ok = setsockopt(bound.s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&value),
                    sizeof value) == 0 &&
         ok;
  }
  return ok;
}

void Win32UdpSocket::UpdateAdapterSockets() {
  // The adapters as they are now: a laptop's cable or Wi-Fi may have come or gone since the
  // last broadcast.
  std::map<int, uint32_t> wanted;  // index -> address; an adapter's first address only
  for (const InterfaceInfo& nic : host_.Ipv4Interfaces()) {
    if (!nic.up || nic.loopback || !nic.broadcast || nic.index <= 0 || nic.address == 0) continue;
    wanted.emplace(nic.index, nic.address);
  }
  for (auto it = sockets_.begin(); it != sockets_.end();) {
    const auto found = wanted.find(it->interface_index);
    const bool keep =
        it->interface_index == 0 || (found != wanted.end() && found->second == it->address);
    if (keep) {
      if (found != wanted.end()) wanted.erase(found);
      ++it;
      continue;
    }
    events_.Forget(it->s);
    closesocket(it->s);
    it = sockets_.erase(it);
  }
  next_read_ = 0;
  for (const auto& [index, address] : wanted) {
    const SOCKET s = NewBoundSocket(address, port_);
    if (s == INVALID_SOCKET) continue;
    sockets_.push_back({s, index, address});
    if (on_readable_) events_.Watch(s, [this, s] { DispatchReadable(s); });
  }
}

std::optional<sockaddr_in> Win32UdpSocket::Destination(const std::string& address,
                                                       uint16_t port) const {
  if (main_ == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return std::nullopt;
  }
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &destination.sin_addr) != 1) {
    WSASetLastError(WSAEINVAL);
    return std::nullopt;
  }
  return destination;
}

namespace {

bool IsMulticast(uint32_t address) { return (address & 0xF0000000u) == 0xE0000000u; }

int SendOn(SOCKET s, std::span<const uint8_t> frame, const sockaddr_in& destination) {
  return sendto(s, reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()), 0,
                reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
}

}  // namespace

void Win32UdpSocket::NameMulticastAdapters() {
  // Windows picks a multicast datagram's adapter from the socket's multicast interface,
  // not from the address it is bound to: each adapter's socket names its own.
  for (const Bound& bound : sockets_) {
    if (bound.interface_index == 0) continue;
    in_addr own{};
    own.s_addr = htonl(bound.address);
    setsockopt(bound.s, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&own),
               sizeof own);
  }
}

int Win32UdpSocket::SendTo(std::span<const uint8_t> frame, const std::string& address,
                           uint16_t port) {
  const auto destination = Destination(address, port);
  if (!destination) return -1;
  const uint32_t to = ntohl(destination->sin_addr.s_addr);
  const bool multicast = IsMulticast(to);
  if (to != INADDR_BROADCAST && !multicast) return SendOn(main_, frame, *destination);

  UpdateAdapterSockets();
  if (multicast) NameMulticastAdapters();
  bool any_adapter = false;
  bool any_sent = false;
  int last_error = 0;
  for (const Bound& bound : sockets_) {
    if (bound.interface_index == 0) continue;
    any_adapter = true;
    if (SendOn(bound.s, frame, *destination) >= 0) {
      any_sent = true;
    } else {
      last_error = WSAGetLastError();
    }
  }
  if (!any_adapter) return SendOn(main_, frame, *destination);
  if (any_sent) return static_cast<int>(frame.size());
  WSASetLastError(last_error);
  return -1;
}

int Win32UdpSocket::SendToInterface(std::span<const uint8_t> frame, const std::string& address,
                                    uint16_t port, int interface_index) {
  const auto destination = Destination(address, port);
  if (!destination) return -1;
  // The adapters' sockets are those of up, broadcast-capable adapters: a unicast to a
  // device found on one of them leaves the same way as the broadcast that found it.
  UpdateAdapterSockets();
  if (IsMulticast(ntohl(destination->sin_addr.s_addr))) NameMulticastAdapters();
  for (const Bound& bound : sockets_) {
    if (interface_index <= 0 || bound.interface_index != interface_index) continue;
    return SendOn(bound.s, frame, *destination);
  }
  WSASetLastError(WSAENETUNREACH);  // no such adapter, or none this datagram may leave through
  return -1;
}

ReceiveResult Win32UdpSocket::Receive(std::span<uint8_t> buffer) {
  ReceiveResult result;
  if (main_ == INVALID_SOCKET) {
    result.error_code = WSAENOTSOCK;
    return result;
  }
  if (!kept_.empty()) {
    ReceiveResult kept = kept_.Take(buffer);
    WakeForKept();
    return kept;
  }
  for (size_t tried = 0; tried < sockets_.size(); ++tried) {
    const Bound bound = sockets_[(next_read_ + tried) % sockets_.size()];
    const Datagram d = ReceiveFrom(bound, buffer);
    if (d.received < 0 && d.error == WSAEWOULDBLOCK) continue;
    next_read_ = (next_read_ + tried + 1) % sockets_.size();
    if (d.received < 0) {
      result.error = ReceiveError::kOther;
      result.error_code = d.error;
      return result;
    }
    result.bytes = d.received;
    result.error = d.truncated ? ReceiveError::kTruncated : ReceiveError::kNone;
    SetSource(result, d.source);
    result.interface_index = d.interface_index;
    return result;
  }
  result.error = ReceiveError::kWouldBlock;
  result.error_code = WSAEWOULDBLOCK;
  return result;
}

bool Win32UdpSocket::DrainReady(const Bound& bound, std::vector<uint8_t>& scratch) {
  for (;;) {
    if (kept_.bytes() >= kDrainedBytesLimit) return false;
    const Datagram d = ReceiveFrom(bound, scratch);
    if (d.received < 0) {
      if (d.error == WSAEWOULDBLOCK) return true;
      // Kept in its place in the order; the wait stops draining, so it cannot spin.
      kept_.KeepFailure(d.error);
      return false;
    }
    kept_.Keep(std::span(scratch).first(static_cast<size_t>(d.received)),
               ntohl(d.source.sin_addr.s_addr), ntohs(d.source.sin_port), d.interface_index);
  }
}

void Win32UdpSocket::WaitDraining(uint32_t ms) {
  using std::chrono::steady_clock;
  const steady_clock::time_point deadline = steady_clock::now() + std::chrono::milliseconds(ms);
  std::vector<uint8_t> scratch(kLargestDatagram);
  bool draining = main_ != INVALID_SOCKET;
  for (;;) {
    const steady_clock::time_point now = steady_clock::now();
    if (now >= deadline) break;
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - now).count();
    if (!draining) {
      Sleep(static_cast<DWORD>((left + 999) / 1000));
      break;
    }
    fd_set readable;
    FD_ZERO(&readable);
    for (const Bound& bound : sockets_) FD_SET(bound.s, &readable);
    timeval timeout{static_cast<long>(left / 1000000), static_cast<long>(left % 1000000)};
    const int ready = select(0, &readable, nullptr, nullptr, &timeout);
    if (ready < 0) {
      draining = false;
      continue;
    }
    for (const Bound& bound : sockets_) {
      if (draining && FD_ISSET(bound.s, &readable)) draining = DrainReady(bound, scratch);
    }
  }
  WakeForKept();
}

void Win32UdpSocket::WakeForKept() {
  if (!kept_.empty() && on_readable_ && main_ != INVALID_SOCKET) events_.PostWake(main_);
}

void Win32UdpSocket::SetReadableCallback(std::function<void()> on_readable) {
  on_readable_ = std::move(on_readable);
  UnwatchAll();
  WatchAll();
  WakeForKept();
}

void Win32UdpSocket::WatchAll() {
  if (!on_readable_) return;
  for (const Bound& bound : sockets_) {
    events_.Watch(bound.s, [this, s = bound.s] { DispatchReadable(s); });
  }
}

void Win32UdpSocket::UnwatchAll() {
  for (const Bound& bound : sockets_) events_.Forget(bound.s);
}

bool Win32UdpSocket::AnyWaiting() const {
  if (!kept_.empty()) return true;
  fd_set readable;
  FD_ZERO(&readable);
  for (const Bound& bound : sockets_) FD_SET(bound.s, &readable);
  timeval now{0, 0};
  return !sockets_.empty() && select(0, &readable, nullptr, nullptr, &now) > 0;
}

void Win32UdpSocket::DispatchReadable(SOCKET from) {
  // A read event may be left over from a datagram that an earlier Receive took through
  // another of the sockets: the callback runs only while something waits, and reads first
  // from the socket that reported.
  if (!AnyWaiting()) return;
  for (size_t i = 0; i < sockets_.size(); ++i) {
    if (sockets_[i].s == from) next_read_ = i;
  }
  // The callback may close, reopen or destroy this socket: it runs from a copy, and nothing
  // of this object is touched after it returns.
  const std::function<void()> callback = on_readable_;
  if (callback) callback();
}

std::unique_ptr<UdpSocket> Win32UdpSocketFactory::CreateUdpSocket() {
  return std::make_unique<Win32UdpSocket>(events_, host_);
}

}  // namespace ardvix::platform::win32
