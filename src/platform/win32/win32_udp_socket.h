// UDP datagram sockets over Winsock, with readiness from the window's message loop
// (WSAAsyncSelect through SocketEvents).
//
// The limited broadcast (255.255.255.255) leaves out of every adapter: a socket bound to
// 0.0.0.0 would send it only out of the adapter of the default route, or nowhere without
// one (a laptop with a static address on the cameras' switch). So, at each broadcast, the
// socket has one more socket bound to each up, broadcast-capable adapter's address (made
// for adapters that came, closed for those that went), on the same port as its own, and
// sends the broadcast out of each. Answers come back to whichever of them the system picks
// (a unicast answer to the adapter's socket, a broadcast one to the main socket); Receive
// reads them all. Each datagram tells its arrival adapter: the adapter of the socket it was
// read on, or, on the main socket, the one IP_PKTINFO names. A multicast datagram (the
// WS-Discovery probe) leaves the same way, out of every adapter's socket. SendToInterface
// sends out of one adapter's socket only.
#pragma once

#include <winsock2.h>
#include <mswsock.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_info.h"
#include "platform/kept_datagrams.h"
#include "platform/udp_socket.h"
#include "platform/win32/socket_events.h"

namespace ardvix::platform::win32 {

class Win32UdpSocket : public UdpSocket {
 public:
  static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
  // Most bytes WaitDraining keeps; beyond it datagrams stay in the system's buffers.
  static constexpr size_t kDrainedBytesLimit = 16 * 1024 * 1024;

  Win32UdpSocket(SocketEvents& events, HostInfo& host);
  ~Win32UdpSocket() override;
  Win32UdpSocket(const Win32UdpSocket&) = delete;
  Win32UdpSocket& operator=(const Win32UdpSocket&) = delete;

  bool Open() override;
  void Close() override;
  bool IsOpen() const override { return main_ != INVALID_SOCKET; }
  uint16_t LocalPort() const override { return port_; }
  bool SetBroadcast(int on) override;
  int SendTo(std::span<const uint8_t> frame, const std::string& address, uint16_t port) override;
  // Out of the socket bound to that adapter's address, and no other one.
  int SendToInterface(std::span<const uint8_t> frame, const std::string& address, uint16_t port,
                      int interface_index) override;
  ReceiveResult Receive(std::span<uint8_t> buffer) override;
  void WaitDraining(uint32_t ms) override;
  void SetReadableCallback(std::function<void()> on_readable) override;

 private:
  struct Bound {
    SOCKET s = INVALID_SOCKET;
    int interface_index = 0;  // 0: the main socket, bound to 0.0.0.0
    uint32_t address = 0;     // the adapter's address it is bound to (host byte order)
  };

  // One datagram from the system, without waiting.
  struct Datagram {
    int received = -1;  // bytes stored; -1 on failure (error)
    int error = 0;      // WSAGetLastError of the failure
    bool truncated = false;
    sockaddr_in source{};
    int interface_index = 0;
  };
  Datagram ReceiveFrom(const Bound& bound, std::span<uint8_t> buffer) const;
  SOCKET NewBoundSocket(uint32_t address, uint16_t port) const;
  // One socket per up, broadcast-capable adapter as the adapters are now.
  void UpdateAdapterSockets();
  void WatchAll();
  void UnwatchAll();
  bool AnyWaiting() const;
  void DispatchReadable(SOCKET from);
  // Moves what waits in the system's buffers into kept_; false when it should stop.
  // The destination of a send, or nullopt with the error set (closed socket, bad address).
  std::optional<sockaddr_in> Destination(const std::string& address, uint16_t port) const;
  // Makes each adapter's socket send multicast out of its own adapter.
  void NameMulticastAdapters();
  bool DrainReady(const Bound& bound, std::vector<uint8_t>& scratch);
  void WakeForKept();

  SocketEvents& events_;
  HostInfo& host_;
  SOCKET main_ = INVALID_SOCKET;
  LPFN_WSARECVMSG recv_msg_ = nullptr;  // set when the main socket reports IP_PKTINFO
  uint16_t port_ = 0;
  int broadcast_ = 0;
  std::vector<Bound> sockets_;  // main first, then one per adapter
  size_t next_read_ = 0;        // where the next Receive starts, so no socket starves
  KeptDatagrams kept_;
  std::function<void()> on_readable_;
};

class Win32UdpSocketFactory : public UdpSocketFactory {
 public:
  Win32UdpSocketFactory(SocketEvents& events, HostInfo& host) : events_(events), host_(host) {}
  std::unique_ptr<UdpSocket> CreateUdpSocket() override;

 private:
  SocketEvents& events_;
  HostInfo& host_;
};

}  // namespace ardvix::platform::win32
