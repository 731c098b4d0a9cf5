// The address probe on the ping worker: a job of two echo requests for the address, out of
// the interface the device answered on. The worker reports each echo outcome to a listener
// of this probe's own, one per job, so that the outcomes of an abandoned job are never
// taken for those of the next; the job's end comes back to the probe on the owner's thread,
// as a call posted there. The job's report lines go to `log_line` there too, in order.
//
// Threads: Start and Abandon on the owner's thread, where `done` and `log_line` run too;
// the job's listener is called on the worker's thread.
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
  using LineSink = std::function<void(const std::string&)>;
  // log_line may be empty: the lines are then dropped.
  PingJobProbe(nettools::PingJobRunner& runner, std::shared_ptr<platform::NotificationTarget> owner,
               LineSink log_line = {});
  ~PingJobProbe() override;

  void Start(const std::string& target, int interface_index,
             std::function<void(const ProbeFindings&)> done) override;
  void Abandon() override;
  bool running() const { return job_ != nullptr; }

 private:
  class JobListener;
  // The end of job `job`, on the owner's thread: an abandoned job's end is dropped.
  void JobEnded(uintptr_t job);

  nettools::PingJobRunner& runner_;
  std::shared_ptr<platform::NotificationTarget> owner_;
  LineSink log_line_;
  std::shared_ptr<JobListener> job_;  // the job under way; null when none
  std::function<void(const ProbeFindings&)> done_;
  uintptr_t next_job_ = 1;
  // Held while the probe exists: a job's end or line posted to the owner reaches the probe
  // only while it does.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ardvix::exchange
