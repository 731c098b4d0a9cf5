/*
 * Runs ping jobs on one thread. StartJob and StartBatchProbe fill the shared slot under the mutex
 * and set job_signalled_. Run waits on the condition variable, copies the slot, then runs either
 * BatchProbe or CPinger outside the lock. The destructor sets stop_requested_, wakes the thread
 * and signals the stop event so a running job ends, then joins the thread.
 */
#include "nettools/ping_worker.h"

#include <utility>

namespace ardvix::nettools {

CPingWorker::CPingWorker(PingEnvironment environment)
    : pinger_(environment, stop_event_),
      batch_probe_(environment, stop_event_),
      thread_([this] { Run(); }) {}

CPingWorker::~CPingWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_requested_ = true;
  }
  wake_.notify_all();
  // The flag only ends the wait between jobs; the event is what cuts a job in progress short.
  stop_event_.Signal();
  thread_.join();
}

void CPingWorker::StartJob(uint32_t count, const std::string& target,
                           std::shared_ptr<PingListener> listener, int interface_index) {
  {
    std::lock_guard lock(mutex_);
    // Every field is reset, so nothing from an earlier batch job is left in the slot.
    slot_.batch = false;
    slot_.batch_targets.clear();
    slot_.count = count;
    slot_.target = target;
    slot_.listener = std::move(listener);
    slot_.owner = nullptr;
    slot_.interface_index = interface_index;
    slot_.batch_done = nullptr;
    job_signalled_ = true;
  }
  wake_.notify_all();
}

void CPingWorker::StartBatchProbe(const std::vector<uint32_t>& targets,
                                  std::shared_ptr<platform::NotificationTarget> owner,
                                  int interface_index, BatchProbeDone done) {
  {
    std::lock_guard lock(mutex_);
    slot_.batch = true;
    slot_.batch_targets = targets;
    slot_.count = 0;
    slot_.target.clear();
    slot_.listener = nullptr;
    slot_.owner = std::move(owner);
    slot_.interface_index = interface_index;
    slot_.batch_done = std::move(done);
    job_signalled_ = true;
  }
  wake_.notify_all();
}

void CPingWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_requested_ || job_signalled_; });
      if (stop_requested_) return;  // looked at first when both are signalled
      job_signalled_ = false;
      job = slot_;  // a private copy: a later StartJob cannot change it under the job
    }
    if (job.batch) {
      // As many echo cycles as the single probe: the same evidence, once for all.
      constexpr uint32_t kBatchCycles = 2;
      const auto verdicts = batch_probe_.Run(job.batch_targets, job.interface_index, kBatchCycles);
      // The verdicts go back as a posted call, so `done` runs on the owner's thread, not here; an
      // empty `done` is skipped.
      job.owner->PostCall([done = std::move(job.batch_done), verdicts] {
        if (done) done(verdicts);
      });
    } else {
      pinger_.Ping(job.count, job.target, std::move(job.listener), job.interface_index);
    }
  }
}

}  // namespace ardvix::nettools
