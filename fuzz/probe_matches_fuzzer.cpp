// A WS-Discovery answer of any bytes: the bounded XML reader and the ProbeMatches reader
// must take it or refuse it with a reason, never crash, hang or grow without bound; what
// they take stays inside the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "discovery/ws_discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ardvix::discovery;
  const auto result = ParseProbeMatches(std::span<const uint8_t>(data, size));
  if (result.value) {
    if (size > kMaxProbeMatchBytes || result.value->relates_to.empty() ||
        result.value->matches.empty() || result.value->matches.size() > kMaxMatchesPerReply)
      std::abort();
    for (const ProbeMatch& m : result.value->matches) {
      (void)ScopeValue(m.scopes, "name");
      (void)ScopeValue(m.scopes, "hardware");
      if (const auto url = XAddrOfSender(m.xaddrs, 0x0A000001);
          url && XAddrHost(*url) != 0x0A000001u)
        std::abort();
      for (const auto& url : m.xaddrs) (void)XAddrPort(url);
    }
  } else if (result.error.empty()) {
    std::abort();
  }
  return 0;
}
