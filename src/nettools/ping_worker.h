// CPingWorker: the thread that runs ping jobs, and PingJobRunner, what a window holds to
// hand it jobs (flow tests substitute their own).
//
// Threads: StartJob from any thread (the UI thread in the program). The worker's own
// thread starts in the constructor and waits for jobs; the job slot holds one job, so a
// StartJob while a job runs makes that job run next, and two StartJob calls before the
// worker wakes run only the later one. Destruction cuts a running job short (its
// end is still reported) and joins the thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nettools/batch_probe.h"
#include "nettools/ping_listener.h"
#include "nettools/pinger.h"
#include "platform/icmp_socket.h"
#include "platform/window.h"

namespace ardvix::nettools {

class PingJobRunner {
 public:
  virtual ~PingJobRunner() = default;
  // interface_index: the PC's interface whose segment the target is probed on (0: the
  // system's routes decide), see CPinger::Ping.
  // The job reports to `listener` on the worker's thread.
  virtual void StartJob(uint32_t count, const std::string& target,
                        std::shared_ptr<PingListener> listener, int interface_index) = 0;
  // A batch probe's verdicts, one per target in their order; run on the owner's thread.
  using BatchProbeDone = std::function<void(const std::vector<ProbeVerdict>&)>;
  // Probes every target together on the segment of interface_index (see BatchProbe) and
  // posts `done` with a verdict per target to the owner (a call, NotificationTarget::
  // PostCall). A runner that cannot probe reports every target "not probed".
  virtual void StartBatchProbe(const std::vector<uint32_t>& targets,
                               std::shared_ptr<platform::NotificationTarget> owner,
                               int /*interface_index*/, BatchProbeDone done) {
    owner->PostCall([done = std::move(done), count = targets.size()] {
      done(std::vector<ProbeVerdict>(count, ProbeVerdict::kNotProbed));
    });
  }
};

class CPingWorker : public PingJobRunner {
 public:
  explicit CPingWorker(PingEnvironment environment);
  ~CPingWorker() override;
  CPingWorker(const CPingWorker&) = delete;
  CPingWorker& operator=(const CPingWorker&) = delete;

  void StartJob(uint32_t count, const std::string& target, std::shared_ptr<PingListener> listener,
                int interface_index) override;
  void StartBatchProbe(const std::vector<uint32_t>& targets,
                       std::shared_ptr<platform::NotificationTarget> owner, int interface_index,
                       BatchProbeDone done) override;

 private:
  struct Job {
    bool batch = false;
    std::vector<uint32_t> batch_targets;
    uint32_t count = 0;
    std::string target;
    std::shared_ptr<PingListener> listener;
    std::shared_ptr<platform::NotificationTarget> owner;  // a batch probe's
    int interface_index = 0;
    BatchProbeDone batch_done;
  };

  void Run();

  // The stop event: seen between jobs through stop_requested_, and inside a job by the
  // engine's pause and wait.
  platform::StopEvent stop_event_;
  CPinger pinger_;
  BatchProbe batch_probe_;

  std::mutex mutex_;  // guards the job slot and both events' flags
  std::condition_variable wake_;
  bool stop_requested_ = false;
  bool job_signalled_ = false;  // the job event, reset when the worker takes the job
  Job slot_;

  std::thread thread_;  // last, so everything above exists when it starts
};

}  // namespace ardvix::nettools
