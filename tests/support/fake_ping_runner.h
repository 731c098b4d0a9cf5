// Stands in for the ping worker: records each job; the test decides the outcome and
// delivers it as the worker would (each outcome, then the job's end, to the job's listener;
// a batch probe's verdicts posted as a call).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nettools/ping_listener.h"
#include "nettools/ping_worker.h"

namespace ardvix::testing {

class FakePingRunner : public nettools::PingJobRunner {
 public:
  struct Job {
    uint32_t count;
    std::string target;
    std::shared_ptr<nettools::PingListener> listener;
    int interface_index;
  };

  void StartJob(uint32_t count, const std::string& target,
                std::shared_ptr<nettools::PingListener> listener, int interface_index) override {
    jobs.push_back({count, target, std::move(listener), interface_index});
  }

  // Finishes the last job with the given outcomes, in order, then its report lines.
  void Finish(const std::vector<nettools::PingOutcome>& outcomes,
              const std::vector<std::string>& lines = {}) {
    auto listener = jobs.back().listener;
    for (nettools::PingOutcome outcome : outcomes) listener->OnOutcome(outcome);
    for (const std::string& line : lines) listener->OnLine(nettools::PingLineKind::kReply, line);
    listener->OnDone(nettools::PingJobEnd::kCyclesRun);
  }

  struct BatchJob {
    std::vector<uint32_t> targets;
    std::shared_ptr<platform::NotificationTarget> owner;
    int interface_index;
    BatchProbeDone done;
  };
  void StartBatchProbe(const std::vector<uint32_t>& targets,
                       std::shared_ptr<platform::NotificationTarget> owner, int interface_index,
                       BatchProbeDone done) override {
    batch_jobs.push_back({targets, std::move(owner), interface_index, std::move(done)});
  }
  // Finishes the last batch probe with one verdict letter per target ("f", "u", "n"),
  // posted to its owner as the worker does.
  void FinishBatch(const std::string& verdicts) {
    batch_jobs.back().owner->PostCall(
        [done = batch_jobs.back().done, parsed = nettools::ParseVerdictText(verdicts)] {
          done(parsed);
        });
  }

  std::vector<Job> jobs;
  std::vector<BatchJob> batch_jobs;
};

}  // namespace ardvix::testing
