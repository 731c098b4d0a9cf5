/*
 * Holds received datagrams and failures in one deque with a running byte count; Take returns the
 * oldest as a receive result.
 */
#include "platform/kept_datagrams.h"

#include <algorithm>
#include <utility>

#include "platform/host_info.h"

namespace ardvix::platform {

void KeptDatagrams::Keep(std::span<const uint8_t> bytes, uint32_t source_address,
                         uint16_t source_port, int interface_index) {
  // The trailing 0 is error_code, so a real datagram is never taken for a failure.
  kept_.push_back({{bytes.begin(), bytes.end()}, source_address, source_port, interface_index, 0});
  bytes_ += bytes.size();
}

void KeptDatagrams::KeepFailure(int error_code) {
  Kept failure;
  failure.error_code = error_code;
  // A failure carries no bytes, so bytes_ is left unchanged.
  kept_.push_back(std::move(failure));
}

ReceiveResult KeptDatagrams::Take(std::span<uint8_t> buffer) {
  ReceiveResult result;
  Kept kept = std::move(kept_.front());
  kept_.pop_front();
  bytes_ -= kept.bytes.size();
  if (kept.error_code != 0) {
    result.error = ReceiveError::kOther;
    result.error_code = kept.error_code;
    return result;
  }
  // A 1500-byte datagram taken into a 512-byte buffer stores 512 bytes and reports kTruncated; the
  // rest is lost, because the entry is already removed.
  const size_t stored = std::min(kept.bytes.size(), buffer.size());
  std::copy_n(kept.bytes.begin(), stored, buffer.begin());
  result.bytes = static_cast<int>(stored);
  result.error = kept.bytes.size() > buffer.size() ? ReceiveError::kTruncated : ReceiveError::kNone;
  result.source_address = DottedQuad(kept.source_address);
  result.source_port = kept.source_port;
  result.interface_index = kept.interface_index;
  return result;
}

void KeptDatagrams::Clear() {
  kept_.clear();
  bytes_ = 0;
}

}  // namespace ardvix::platform
