// The rules every UdpSocket keeps, written once as a table of cases: the unit tests run it
// on the fake socket of the headless backend and on the kernel's socket, the latter over
// the loopback interface only (unicast to 127.0.0.1; nothing is broadcast).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/udp_socket.h"

namespace ardvix::testsupport {

// One kind of socket, a peer on this machine that sends to it, and the loop that runs the
// readable callbacks.
class UdpBench {
 public:
  virtual ~UdpBench() = default;
  virtual std::unique_ptr<platform::UdpSocket> NewSocket() = 0;
  // The peer sends these bytes to the socket bound to to_port.
  virtual void SendFromPeer(uint16_t to_port, const std::vector<uint8_t>& bytes) = 0;
  virtual std::string PeerAddress() = 0;
  virtual uint16_t PeerPort() = 0;
  // The interface a datagram from the peer arrives on.
  virtual int ArrivalInterface() = 0;
  // An interface index that names no interface of the socket's system.
  virtual int MissingInterface() = 0;
  // Runs the event loop until no callback is left to run; returns the callbacks run.
  virtual int RunCallbacks() = 0;
};

struct UdpCase {
  const char* name;  // a readable test name
  // Returns the case's log: what happened, in order.
  std::function<std::vector<std::string>(UdpBench& bench)> run;
  std::vector<std::string> log;
};

// What a failing case's test prints: its name.
inline void PrintTo(const UdpCase& c, std::ostream* os) { *os << c.name; }

std::vector<UdpCase> UdpCases();

}  // namespace ardvix::testsupport
