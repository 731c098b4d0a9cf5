// What the engine asks of an address probe: whether a host answers on an address of the
// device's segment. The outcome is three findings, as the ping engine reports them.
// Threads: UI thread; `done` runs on it, later, never from inside Start.
#pragma once

#include <functional>
#include <string>

namespace ardvix::exchange {

struct ProbeFindings {
  bool reply = false;    // an echo reply came from the address (or a host holds it)
  bool timeout = false;  // at least one echo request went unanswered
  bool nohost = false;   // the address did not resolve
};

class AddressProbe {
 public:
  virtual ~AddressProbe() = default;
  // One probe at a time: a Start while one runs abandons that one (its `done` never runs).
  virtual void Start(const std::string& target, int interface_index,
                     std::function<void(const ProbeFindings&)> done) = 0;
  virtual void Abandon() = 0;
};

}  // namespace ardvix::exchange
