// The address probe on the ping worker: a job of two echo requests for the address, out of
// the interface the device answered on. The worker reports each echo outcome to a target
// of this probe's own, one per job, so that the outcomes of an abandoned job are never
// taken for those of the next; the job's end comes to the owner window as
// WM_ADDRESS_PROBE_DONE, which it hands to OnNotification. The worker's text lines pass
// on to the window unchanged (WM_PING_TEXT), for its log.
//
// Threads: Start, Abandon and OnNotification on the UI thread; the job's target is used
// from the worker's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "exchange/address_probe.h"
#include "nettools/ping_worker.h"
#include "platform/window.h"
#include "ui/notifications.h"

namespace ardvix::exchange {

inline constexpr uint32_t kProbeCount = 2;
// Posted to the owner window when a probe job has ended; wparam: the job's number.
using ui::WM_ADDRESS_PROBE_DONE;

class PingJobProbe : public AddressProbe {
 public:
  PingJobProbe(nettools::PingJobRunner& runner,
               std::shared_ptr<platform::NotificationTarget> owner);
  ~PingJobProbe() override;

  void Start(const std::string& target, int interface_index,
             std::function<void(const ProbeFindings&)> done) override;
  void Abandon() override;
  // True when n was this probe's (and has been handled).
  bool OnNotification(const platform::Notification& n);
  bool running() const { return job_ != nullptr; }

 private:
  class JobTarget;

  nettools::PingJobRunner& runner_;
  std::shared_ptr<platform::NotificationTarget> owner_;
  std::shared_ptr<JobTarget> job_;  // the job under way; null when none
  std::function<void(const ProbeFindings&)> done_;
  uintptr_t next_job_ = 1;
};

}  // namespace ardvix::exchange
