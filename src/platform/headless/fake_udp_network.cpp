/*
 * Keeps every fake socket's state in one map from local port to Endpoint, guarded by a single
 * mutex. Sockets bind, send and receive through it by port, while the test queues items into an
 * endpoint's waiting deque from any thread. Each queued item or readiness report calls the wake
 * callback outside the lock. The backend's DispatchOneReadable then runs the matching readable
 * callback, also outside the lock, and that callback receives. Records of sends, opened and closed
 * ports and lost items build up here until the test reads or clears them.
 */
#include "platform/headless/fake_udp_network.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/headless/fake_udp_socket.h"

namespace ardvix::platform::headless {

namespace {
// Only this exact address needs the broadcast option; any other address, a subnet broadcast
// included, is sent without it.
constexpr char kLimitedBroadcast[] = "255.255.255.255";
}

FakeUdpNetwork::FakeUdpNetwork(uint16_t first_port, platform::Clock* clock)
    : next_port_(first_port), clock_(clock) {}

FakeUdpNetwork::~FakeUdpNetwork() = default;

std::unique_ptr<platform::UdpSocket> FakeUdpNetwork::CreateUdpSocket() {
  return std::make_unique<FakeUdpSocket>(*this);
}

void FakeUdpNetwork::Deliver(uint16_t local_port, std::vector<uint8_t> bytes,
                             std::string source_address, uint16_t source_port,
                             int interface_index) {
  Item item;
  item.bytes = std::move(bytes);
  item.source_address = std::move(source_address);
  item.source_port = source_port;
  item.interface_index = interface_index;
  // Datagrams and failures share one deque per port, so a failure is received in its delivery
  // order among the datagrams.
  Queue(local_port, std::move(item));
}

void FakeUdpNetwork::DeliverError(uint16_t local_port, platform::ReceiveError error,
                                  int error_code) {
  Item item;
  item.error = error;
  item.error_code = error_code;
  Queue(local_port, std::move(item));
}

void FakeUdpNetwork::SignalReadable(uint16_t local_port) {
  {
    std::lock_guard lock(mutex_);
    auto it = open_.find(local_port);
    if (it == open_.end()) return;
    // A report to a port that is not open is dropped without counting in lost().
    ++it->second.readiness_reports;
  }
  Wake();
}

void FakeUdpNetwork::Queue(uint16_t local_port, Item item) {
  {
    std::lock_guard lock(mutex_);
    auto it = open_.find(local_port);
    if (it == open_.end()) {
      // Only items for a port that is not open count as lost.
      ++lost_;
      return;
    }
    it->second.waiting.push_back(std::move(item));
  }
  Wake();
}

void FakeUdpNetwork::Wake() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock and called after it, so the callback may itself call into the network
    // without deadlocking on mutex_.
    wake = wake_;
  }
  if (wake) wake();
}

void FakeUdpNetwork::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

std::vector<SentDatagram> FakeUdpNetwork::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void FakeUdpNetwork::ClearSent() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

int FakeUdpNetwork::lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

std::vector<uint16_t> FakeUdpNetwork::opened_ports() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

std::vector<uint16_t> FakeUdpNetwork::closed_ports() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool FakeUdpNetwork::IsPortOpen(uint16_t port) const {
  std::lock_guard lock(mutex_);
  return open_.count(port) != 0;
}

int FakeUdpNetwork::BroadcastCalls(uint16_t port) const {
  std::lock_guard lock(mutex_);
  auto it = broadcast_.find(port);
  return it == broadcast_.end() ? 0 : it->second.calls;
}

size_t FakeUdpNetwork::Waiting(uint16_t port) const {
  std::lock_guard lock(mutex_);
  auto it = open_.find(port);
  return it == open_.end() ? 0 : it->second.waiting.size();
}

bool FakeUdpNetwork::DispatchOneReadable() {
  std::function<void()> callback;
  {
    std::lock_guard lock(mutex_);
    // Ports are tried in ascending order, so with 40000 and 40001 both waiting, 40000's callback
    // runs first.
    for (auto& [port, endpoint] : open_) {
      if (endpoint.waiting.empty() && endpoint.readiness_reports == 0) continue;
      if (!endpoint.socket->readable_callback()) continue;  // nobody listens: it just waits
      // Only a readiness report is used up here; a waiting item stays until the callback's Receive
      // takes it, so a callback that never receives makes every later call pick the same port
      // again.
      if (endpoint.readiness_reports > 0) --endpoint.readiness_reports;
      // A copy: the callback may close or destroy its own socket.
      callback = endpoint.socket->readable_callback();
      break;
    }
  }
  if (!callback) return false;
  callback();
  return true;
}

uint16_t FakeUdpNetwork::Bind(FakeUdpSocket* socket) {
  std::lock_guard lock(mutex_);
  while (next_port_ == 0 || open_.count(next_port_) != 0) ++next_port_;
  const uint16_t port = next_port_++;
  // open_[port] makes a fresh Endpoint, so a reused port starts with an empty queue and broadcast
  // off.
  open_[port].socket = socket;
  opened_.push_back(port);
  return port;
}

void FakeUdpNetwork::Unbind(uint16_t port) {
  std::lock_guard lock(mutex_);
  // Datagrams still waiting for a closed socket are gone, as with a real one.
  open_.erase(port);
  closed_.push_back(port);
}

bool FakeUdpNetwork::SetBroadcast(uint16_t port, int on) {
  std::lock_guard lock(mutex_);
  auto it = open_.find(port);
  if (it == open_.end()) return false;
  it->second.broadcast_on = on;
  // The count lives in broadcast_, which Unbind leaves alone, so calls made before a close still
  // show in BroadcastCalls.
  ++broadcast_[port].calls;
  return true;
}

void FakeUdpNetwork::SetInterfaceIndexes(std::set<int> indexes) {
  std::lock_guard lock(mutex_);
  interface_indexes_ = std::move(indexes);
}

int FakeUdpNetwork::SendTo(uint16_t port, std::vector<uint8_t> bytes, const std::string& address,
                           uint16_t to_port, std::optional<int> interface_index) {
  std::lock_guard lock(mutex_);
  SentDatagram datagram;
  datagram.local_port = port;
  datagram.address = address;
  datagram.port = to_port;
  datagram.on_one_interface = interface_index.has_value();
  datagram.interface_index = interface_index.value_or(0);
  auto it = open_.find(port);
  in_addr parsed{};
  // Checks run in order: a port that is not open, an address inet_pton cannot read as dotted IPv4,
  // then the broadcast rule; broadcast_on stays false in the first two cases.
  if (it == open_.end()) {
    datagram.local_port = 0;
    datagram.failed = true;
  } else if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
    datagram.failed = true;  // not a dotted IPv4 address: the kernel's socket refuses it too
  } else {
    datagram.broadcast_on = it->second.broadcast_on != 0;
    // Linux refuses a broadcast from a socket without the broadcast option (EACCES).
    datagram.failed = address == kLimitedBroadcast && !datagram.broadcast_on;
  }
  // Without SetInterfaceIndexes any positive index passes; after SetInterfaceIndexes({2}) a send
  // naming 3 fails while 2 passes, and 0 or a negative index always fails.
  if (interface_index &&
      (*interface_index <= 0 ||
       (interface_indexes_ && interface_indexes_->count(*interface_index) == 0))) {
    datagram.failed = true;  // names no interface of the PC's
  }
  // A failed send is still recorded with its bytes; a good one returns the whole size.
  const int result = datagram.failed ? -1 : static_cast<int>(bytes.size());
  datagram.bytes = std::move(bytes);
  sent_.push_back(std::move(datagram));
  return result;
}

platform::ReceiveResult FakeUdpNetwork::Receive(uint16_t port, std::span<uint8_t> buffer) {
  platform::ReceiveResult result;
  std::lock_guard lock(mutex_);
  auto it = open_.find(port);
  // A port that is not open and an empty queue look alike to the caller: kWouldBlock with EAGAIN.
  if (it == open_.end() || it->second.waiting.empty()) {
    result.error = platform::ReceiveError::kWouldBlock;
    result.error_code = EAGAIN;
    return result;
  }
  Item item = std::move(it->second.waiting.front());
  it->second.waiting.pop_front();
  if (item.error != platform::ReceiveError::kNone) {
    result.error = item.error;
    result.error_code = item.error_code;
    return result;
  }
  const size_t stored = std::min(item.bytes.size(), buffer.size());
  std::copy_n(item.bytes.begin(), stored, buffer.begin());
  result.bytes = static_cast<int>(stored);
  // A 1500-byte datagram into a 512-byte buffer returns 512 bytes flagged kTruncated; the rest is
  // dropped with the item.
  result.error = item.bytes.size() > buffer.size() ? platform::ReceiveError::kTruncated
                                                   : platform::ReceiveError::kNone;
  result.source_address = std::move(item.source_address);
  result.source_port = item.source_port;
  result.interface_index = item.interface_index;
  return result;
}

void FakeUdpNetwork::WaitDraining(uint32_t ms) {
  // The sleep may deliver (a virtual clock's on_sleep hook): the lock is not held.
  if (clock_) clock_->SleepMs(ms);
}

}  // namespace ardvix::platform::headless
