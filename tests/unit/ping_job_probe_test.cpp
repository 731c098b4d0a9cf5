// The address probe on the ping worker: each job's outcomes are its own, its end and its
// lines reach the owner's thread as calls, and nothing reaches a probe that is gone.
#include "exchange/ping_job_probe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/notification_queue.h"
#include "support/fake_ping_runner.h"

namespace ardvix::exchange {
namespace {

using nettools::PingJobEnd;
using nettools::PingLineKind;
using nettools::PingOutcome;

class PingJobProbeTest : public ::testing::Test {
 protected:
  // The owner's loop: calls run when the test drains it, as a window's loop runs them.
  std::shared_ptr<platform::NotificationQueue> owner_ =
      std::make_shared<platform::NotificationQueue>([](const platform::Notification&) {}, nullptr);
  testing::FakePingRunner runner_;
  std::vector<std::string> log_;
  PingJobProbe::LineSink log_line_ = [this](const std::string& line) { log_.push_back(line); };
};

TEST_F(PingJobProbeTest, AnAbandonedJobsOutcomesNeverCountForTheNextJob) {
  PingJobProbe probe(runner_, owner_, log_line_);
  std::vector<ProbeFindings> ended;
  const auto done = [&](const ProbeFindings& f) { ended.push_back(f); };
  probe.Start("10.0.0.2", 3, done);
  probe.Abandon();
  probe.Start("10.0.0.3", 3, done);
  ASSERT_EQ(runner_.jobs.size(), 2u);
  EXPECT_EQ(runner_.jobs[1].count, kProbeCount);
  EXPECT_EQ(runner_.jobs[1].interface_index, 3);

  // The worker's thread reports both jobs, the abandoned one first.
  const auto first = runner_.jobs[0].listener;
  const auto second = runner_.jobs[1].listener;
  first->OnOutcome(PingOutcome::kReply);
  first->OnLine(PingLineKind::kReply, "Reply[1] from: 10.0.0.2");
  first->OnDone(PingJobEnd::kCyclesRun);
  second->OnOutcome(PingOutcome::kTimeout);
  second->OnLine(PingLineKind::kTimeout, "Request timed out");
  second->OnDone(PingJobEnd::kCyclesRun);
  EXPECT_TRUE(ended.empty() && log_.empty());  // nothing runs before the owner's loop does

  owner_->Drain();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(ended[0].reply);
  EXPECT_TRUE(ended[0].timeout);
  // Every line goes to the log in order: it says what went on the wire, abandoned or not.
  EXPECT_EQ(log_, (std::vector<std::string>{"Reply[1] from: 10.0.0.2", "Request timed out"}));
  EXPECT_FALSE(probe.running());
}

TEST_F(PingJobProbeTest, ReportsPostedToAProbeThatIsGoneRunNothing) {
  bool done = false;
  auto probe = std::make_unique<PingJobProbe>(runner_, owner_, log_line_);
  probe->Start("10.0.0.2", 0, [&](const ProbeFindings&) { done = true; });
  const auto listener = runner_.jobs.back().listener;
  listener->OnLine(PingLineKind::kOpening, "Pinging 10.0.0.2");
  listener->OnDone(PingJobEnd::kCyclesRun);
  probe.reset();
  owner_->Drain();
  EXPECT_FALSE(done);
  EXPECT_TRUE(log_.empty());
}

TEST_F(PingJobProbeTest, WithoutALineSinkTheJobStillEnds) {
  PingJobProbe probe(runner_, owner_);  // as the command line runs it
  bool nohost = false;
  probe.Start("no-such-camera", 0, [&](const ProbeFindings& f) { nohost = f.nohost; });
  runner_.jobs.back().listener->OnOutcome(PingOutcome::kNoHost);
  runner_.jobs.back().listener->OnLine(PingLineKind::kError, "Host not found: no-such-camera");
  runner_.jobs.back().listener->OnDone(PingJobEnd::kEndedEarly);
  owner_->Drain();
  EXPECT_TRUE(nohost);
}

}  // namespace
}  // namespace ardvix::exchange
