/*
 * Runs one address probe at a time as a ping job and hands its findings to `done` on the owner's
 * thread. Each Start makes a fresh listener with its own job number. The worker thread feeds that
 * listener outcomes and lines, and the listener posts the lines and the job's end to the owner.
 * JobEnded accepts only the end of the current job.
 */
#include "exchange/ping_job_probe.h"

#include <mutex>

namespace ardvix::exchange {

// Collects one job's outcomes; posts its lines and its end to the probe on the owner's
// thread.
class PingJobProbe::JobListener : public nettools::PingListener {
 public:
  JobListener(uintptr_t job, std::shared_ptr<platform::NotificationTarget> owner,
              PingJobProbe* probe, std::weak_ptr<bool> probe_alive)
      : job_(job), owner_(std::move(owner)), probe_(probe), probe_alive_(std::move(probe_alive)) {}

  void OnOutcome(nettools::PingOutcome outcome) override {
    // Locked because the worker writes these while the owner thread reads them in JobEnded.
    std::lock_guard lock(mutex_);
    // Outcomes accumulate by OR: with two requests, one reply and one timeout set both `reply` and
    // `timeout`.
    findings_.reply |= outcome == nettools::PingOutcome::kReply;
    findings_.timeout |= outcome == nettools::PingOutcome::kTimeout;
    findings_.nohost |= outcome == nettools::PingOutcome::kNoHost;
  }
  void OnLine(nettools::PingLineKind /*kind*/, std::string line) override {
    owner_->PostCall([probe = probe_, alive = probe_alive_, line = std::move(line)] {
      // Dropped once the probe is destroyed: the weak pointer no longer locks.
      if (alive.lock() && probe->log_line_) probe->log_line_(line);
    });
  }
  void OnDone(nettools::PingJobEnd /*end*/) override {
    // Carries the job number so that the end of a job replaced by a later Start is recognised.
    owner_->PostCall([probe = probe_, alive = probe_alive_, job = job_] {
      if (alive.lock()) probe->JobEnded(job);
    });
  }

  ProbeFindings findings() const {
    std::lock_guard lock(mutex_);
    return findings_;
  }
  uintptr_t job() const { return job_; }

 private:
  const uintptr_t job_;
  const std::shared_ptr<platform::NotificationTarget> owner_;
  PingJobProbe* const probe_;  // used on the owner's thread only, while probe_alive_ holds
  const std::weak_ptr<bool> probe_alive_;
  mutable std::mutex mutex_;
  ProbeFindings findings_;
};

PingJobProbe::PingJobProbe(nettools::PingJobRunner& runner,
                           std::shared_ptr<platform::NotificationTarget> owner, LineSink log_line)
    : runner_(runner), owner_(std::move(owner)), log_line_(std::move(log_line)) {}

PingJobProbe::~PingJobProbe() = default;

void PingJobProbe::Start(const std::string& target, int interface_index,
                         std::function<void(const ProbeFindings&)> done) {
  // Replaces any job under way; that job's end then fails the number check in JobEnded.
  job_ = std::make_shared<JobListener>(next_job_++, owner_, this, alive_);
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
  // The callback is taken out and the state cleared before it runs, so `done` may Start the next
  // probe without that probe being wiped.
  auto done = std::move(done_);
  job_.reset();
  done_ = nullptr;
  if (done) done(findings);
}

}  // namespace ardvix::exchange
