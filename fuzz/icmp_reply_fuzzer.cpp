// Datagrams of any bytes and length on the ping engine's ICMP socket, both kinds of it (raw:
// the identifier is ours; datagram: the kernel's), through a whole probe job: each of the
// two cycles reads what arrives and matches it against the job's requests.
//
// Input: byte 0 picks the socket kind (bit 0) ; then records of a length byte (bit 7: the
// datagram comes from another address than the probed one; bits 0-6 plus the next byte:
// up to 400 bytes) and the datagram.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "nettools/ping_listener.h"
#include "nettools/pinger.h"
#include "platform/headless/fake_host_info.h"
#include "platform/headless/virtual_clock.h"
#include "platform/icmp_socket.h"

namespace {

using namespace ardvix;

constexpr uint32_t kProbed = 0x0A01014D;  // 10.1.1.77
constexpr uint32_t kSendTime = 0x11223344;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "icmp fuzzer: %s\n", what);
  std::abort();
}

struct Datagram {
  std::vector<uint8_t> bytes;
  uint32_t source = kProbed;
};

class ScriptedSocket : public platform::IcmpSocket {
 public:
  ScriptedSocket(platform::IcmpSocketKind kind, std::deque<Datagram>& arriving)
      : kind_(kind), arriving_(arriving) {}
  platform::IcmpSocketKind kind() const override { return kind_; }
  platform::IcmpSendResult SendTo(std::span<const uint8_t> message, uint32_t, int) override {
    return {static_cast<int>(message.size()), 0, 0};
  }
  platform::IcmpWaitResult WaitReadable(uint32_t, platform::StopEvent&) override {
    return {
        arriving_.empty() ? platform::IcmpWaitState::kTimedOut : platform::IcmpWaitState::kReadable,
        0};
  }
  platform::IcmpReceiveResult Receive(std::span<uint8_t> buffer) override {
    const Datagram d = std::move(arriving_.front());
    arriving_.pop_front();
    const size_t n = std::min(buffer.size(), d.bytes.size());
    std::copy_n(d.bytes.begin(), n, buffer.begin());
    return {static_cast<int>(n), 0, d.source, 1000};
  }
  int Close() override { return 0; }

 private:
  platform::IcmpSocketKind kind_;
  std::deque<Datagram>& arriving_;
};

class ScriptedFactory : public platform::IcmpSocketFactory {
 public:
  ScriptedFactory(platform::IcmpSocketKind kind, std::deque<Datagram>& arriving)
      : kind_(kind), arriving_(arriving) {}
  platform::IcmpOpenResult Open() override {
    return {std::make_unique<ScriptedSocket>(kind_, arriving_), 0};
  }

 private:
  platform::IcmpSocketKind kind_;
  std::deque<Datagram>& arriving_;
};

class CountingListener : public nettools::PingListener {
 public:
  void OnOutcome(nettools::PingOutcome outcome) override {
    if (outcome == nettools::PingOutcome::kReply) ++replies;
    if (outcome == nettools::PingOutcome::kTimeout) ++timeouts;
  }
  void OnLine(nettools::PingLineKind /*kind*/, std::string /*line*/) override {}
  void OnDone(nettools::PingJobEnd /*end*/) override { ++done; }
  int replies = 0, timeouts = 0, done = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto kind =
      (data[0] & 1) ? platform::IcmpSocketKind::kDatagram : platform::IcmpSocketKind::kRaw;
  std::deque<Datagram> arriving;
  size_t at = 1;
  while (at + 2 <= size && arriving.size() < 64) {
    Datagram d;
    if (data[at] & 0x80) d.source = kProbed + 1;
    const size_t length = ((size_t{data[at] & 0x7Fu} << 8) | data[at + 1]) % 401;
    at += 2;
    const size_t take = std::min(length, size - at);
    d.bytes.assign(data + at, data + at + take);
    at += take;
    arriving.push_back(std::move(d));
  }

  ScriptedFactory sockets(kind, arriving);
  platform::headless::FakeHostInfo host;
  host.SetResolution("10.1.1.77", {kProbed});
  platform::headless::VirtualClock clock(kSendTime);  // nothing sleeps: it stands still
  nettools::PingEnvironment env;
  env.sockets = &sockets;
  env.host = &host;
  env.clock = &clock;
  env.pause_ms = 0;  // the clock stands still: no pause or wait would ever end
  env.wait_ms = 0;
  platform::StopEvent stop;
  nettools::CPinger pinger(env, stop);
  auto listener = std::make_shared<CountingListener>();
  pinger.Ping(2, "10.1.1.77", listener, 0);

  // Each cycle ends with one outcome at most: an answer or a time-out; a duplicate answer
  // never counts twice.
  Require(listener->done == 1, "not exactly one end of job");
  Require(listener->replies + listener->timeouts <= 2, "more outcomes than cycles");
  return 0;
}
