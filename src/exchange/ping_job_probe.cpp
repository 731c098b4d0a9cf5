#include "exchange/ping_job_probe.h"

#include <mutex>

#include "nettools/ping_messages.h"

namespace ardvix::exchange {

// Collects one job's outcomes; passes its text lines on and posts its end to the probe on
// the owner's thread.
class PingJobProbe::JobTarget : public platform::NotificationTarget {
 public:
  JobTarget(uintptr_t job, std::shared_ptr<platform::NotificationTarget> owner, PingJobProbe* probe,
            std::weak_ptr<bool> probe_alive)
      : job_(job), owner_(std::move(owner)), probe_(probe), probe_alive_(std::move(probe_alive)) {}

  void Send(const platform::Notification& n) override { Take(n); }
  void Post(platform::Notification n) override { Take(n); }

  ProbeFindings findings() const {
    std::lock_guard lock(mutex_);
    return findings_;
  }
  uintptr_t job() const { return job_; }

 private:
  void Take(const platform::Notification& n) {
    switch (n.code) {
      case nettools::WM_PING_REPLY:
      case nettools::WM_PING_TIMEOUT:
      case nettools::WM_PING_NOHOST: {
        std::lock_guard lock(mutex_);
        findings_.reply |= n.code == nettools::WM_PING_REPLY;
        findings_.timeout |= n.code == nettools::WM_PING_TIMEOUT;
        findings_.nohost |= n.code == nettools::WM_PING_NOHOST;
        break;
      }
      case nettools::WM_PING_DONE:
        owner_->PostCall([probe = probe_, alive = probe_alive_, job = job_] {
          if (alive.lock()) probe->JobEnded(job);
        });
        break;
      default:
        owner_->Post(n);
        break;
    }
  }

  const uintptr_t job_;
  const std::shared_ptr<platform::NotificationTarget> owner_;
  PingJobProbe* const probe_;  // used on the owner's thread only, while probe_alive_ holds
  const std::weak_ptr<bool> probe_alive_;
  mutable std::mutex mutex_;
  ProbeFindings findings_;
};

PingJobProbe::PingJobProbe(nettools::PingJobRunner& runner,
                           std::shared_ptr<platform::NotificationTarget> owner)
    : runner_(runner), owner_(std::move(owner)) {}

PingJobProbe::~PingJobProbe() = default;

void PingJobProbe::Start(const std::string& target, int interface_index,
                         std::function<void(const ProbeFindings&)> done) {
  job_ = std::make_shared<JobTarget>(next_job_++, owner_, this, alive_);
  done_ = std::move(done);
  runner_.StartJob(kProbeCount, target, job_, interface_index);
}

void PingJobProbe::Abandon() {
  job_.reset();
  done_ = nullptr;
}

void PingJobProbe::JobEnded(uintptr_t job) {
  if (job_ == nullptr || job != job_->job()) return;  // an abandoned job's end
  const ProbeFindings findings = job_->findings();
  auto done = std::move(done_);
  job_.reset();
  done_ = nullptr;
  if (done) done(findings);
}

}  // namespace ardvix::exchange
