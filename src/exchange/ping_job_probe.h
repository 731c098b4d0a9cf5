// The address probe on the ping worker: a job of two echo requests for the address, out of
// the interface the device answered on. The worker reports each echo outcome to a target
// of this probe's own, one per job, so that the outcomes of an abandoned job are never
// taken for those of the next; the job's end comes back to the probe on the owner window's
// thread, as a call posted there. The worker's text lines pass on to the window unchanged
// (WM_PING_TEXT), for its log.
//
// Threads: Start and Abandon on the UI thread, where `done` runs too; the job's target is
// used from the worker's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exchange/address_probe.h"
#include "nettools/ping_worker.h"
#include "platform/window.h"

namespace ardvix::exchange {

inline constexpr uint32_t kProbeCount = 2;

class PingJobProbe : public AddressProbe {
 public:
  PingJobProbe(nettools::PingJobRunner& runner,
               std::shared_ptr<platform::NotificationTarget> owner);
  ~PingJobProbe() override;

  void Start(const std::string& target, int interface_index,
             std::function<void(const ProbeFindings&)> done) override;
  void Abandon() override;
  bool running() const { return job_ != nullptr; }

 private:
  class JobTarget;
  // The end of job `job`, on the owner's thread: an abandoned job's end is dropped.
  void JobEnded(uintptr_t job);

  nettools::PingJobRunner& runner_;
  std::shared_ptr<platform::NotificationTarget> owner_;
  std::shared_ptr<JobTarget> job_;  // the job under way; null when none
  std::function<void(const ProbeFindings&)> done_;
  uintptr_t next_job_ = 1;
  // Held while the probe exists: a job's end posted to the window reaches the probe only
  // while it does.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ardvix::exchange
