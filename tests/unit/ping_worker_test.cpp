// The worker thread: its one-job slot, jobs handed over while another runs, and a prompt
// end when it is destroyed in the middle of a job.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "nettools/ping_worker.h"
#include "ping_fakes.h"

namespace ardvix::nettools {
namespace {

// Holds the job that resolves "hold" until Release; counts how many are held.
class ResolutionGate {
 public:
  // Runs on the worker's thread from host_.on_resolve, and only "hold" stops here. It counts
  // itself as held and notifies before it waits, so WaitUntilHeld can see it. Once Release has
  // run, released_ stays true and any later "hold" passes straight through.
  void Enter(const std::string& name) {
    if (name != "hold") return;
    std::unique_lock lock(mutex_);
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  // Waits in real time for a "hold" resolution to be parked. A false result after timeout_ms lets
  // the test fail on its ASSERT instead of hanging.
  bool WaitUntilHeld(int timeout_ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return held_ > 0; });
  }
  // Setting released_ under the lock means a thread in Enter cannot check the predicate and then
  // miss the wake-up.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool released_ = false;
};

class PingWorkerTest : public ::testing::Test {
 protected:
  // Every name resolves to kTarget, and each request sent gets one echo reply built from it. A
  // pause_ms of 0 keeps the cycles back to back.
  PingWorkerTest() {
    for (const char* name : {"hold", "b", "c"}) host_.SetResolution(name, {pingtest::kTarget});
    host_.on_resolve = [this](const std::string& name) { gate_.Enter(name); };
    script_.on_send = [](const std::vector<uint8_t>& request, int) {
      return std::vector<platform::headless::IcmpArrival>{{pingtest::EchoReplyTo(request)}};
    };
    env_.sockets = &factory_;
    env_.host = &host_;
    env_.clock = &clock_;
    env_.pause_ms = 0;
  }
  ~PingWorkerTest() override { gate_.Release(); }

  platform::headless::VirtualClock clock_{pingtest::kClockStartMs};
  platform::headless::IcmpScript script_;
  platform::headless::FakeIcmpSocketFactory factory_{script_, clock_};
  platform::headless::FakeHostInfo host_;
  ResolutionGate gate_;
  PingEnvironment env_;
};

// The first argument of StartJob works as the job's cycle count: "hold" runs 1 and "c" runs 2.
// While "hold" is parked, "b" and then "c" fill the one slot in turn, so "b" is replaced before it
// starts.
TEST_F(PingWorkerTest, TwoJobsHandedOverDuringAJobRunOnlyTheLaterOneNext) {
  auto first = std::make_shared<pingtest::RecordingListener>();
  auto second = std::make_shared<pingtest::RecordingListener>();
  auto third = std::make_shared<pingtest::RecordingListener>();
  {
    CPingWorker worker(env_);
    worker.StartJob(1, "hold", first, 0);
    ASSERT_TRUE(gate_.WaitUntilHeld(5000));
    worker.StartJob(1, "b", second, 0);
    worker.StartJob(2, "c", third, 0);
    gate_.Release();
    // Leaving this scope destroys the worker, so the checks below run after it is gone.
    ASSERT_TRUE(third->WaitFor("done:", 1, 5000));
  }
  // "b" is missing because the job replaced in the slot was never resolved.
  EXPECT_EQ(host_.resolved_names(), (std::vector<std::string>{"hold", "c"}));
  EXPECT_EQ(first->Events().front(), "line:opening:Pinging hold [10.0.0.2] with 32 bytes of data:");
  EXPECT_EQ(first->Count("done:"), 1);
  EXPECT_TRUE(second->Events().empty());
  EXPECT_EQ(third->Events().front(), "line:opening:Pinging c [10.0.0.2] with 32 bytes of data:");
  // The two replies follow the cycle count of 2 that "c" was given, not the 1 given to "b".
  EXPECT_EQ(third->Count("outcome:reply"), 2);  // the later job's own count
}

// Handing a job over does not cut short the one that is running: "hold" still gets both replies of
// its count and its own name in the opening line.
TEST_F(PingWorkerTest, AJobHandedOverDuringAJobRunsNextWithItsOwnTarget) {
  auto first = std::make_shared<pingtest::RecordingListener>();
  auto second = std::make_shared<pingtest::RecordingListener>();
  CPingWorker worker(env_);
  worker.StartJob(2, "hold", first, 0);
  ASSERT_TRUE(gate_.WaitUntilHeld(5000));
  worker.StartJob(1, "b", second, 0);
  gate_.Release();
  ASSERT_TRUE(second->WaitFor("done:", 1, 5000));
  EXPECT_EQ(first->Events().front(), "line:opening:Pinging hold [10.0.0.2] with 32 bytes of data:");
  EXPECT_EQ(first->Count("outcome:reply"), 2);
  EXPECT_EQ(second->Events().front(), "line:opening:Pinging b [10.0.0.2] with 32 bytes of data:");
}

// Here pause_ms is 5000 ms of real time, and the opening line is reported before the job sits in
// that pause.
TEST_F(PingWorkerTest, DestroyingTheWorkerDuringTheRealPauseIsPromptAndEndsTheJobOnce) {
  env_.pause_ms = 5000;
  env_.wait_ms = 1000;
  auto owner = std::make_shared<pingtest::RecordingListener>();
  auto worker = std::make_unique<CPingWorker>(env_);
  worker->StartJob(2, "b", owner, 0);
  ASSERT_TRUE(owner->WaitFor("line:opening", 1, 5000));  // the job is in its first pause
  const auto start = std::chrono::steady_clock::now();
  worker.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  // The bound is a fifth of pause_ms, so it passes only if the stop cuts the pause short.
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  EXPECT_EQ(owner->Count("done:"), 1);
  // No outcome is recorded: the stop landed before any request was answered, although every send
  // here is answered at once.
  EXPECT_EQ(owner->Count("outcome:"), 0);
  EXPECT_TRUE(script_.closed);
}

TEST_F(PingWorkerTest, DestroyingTheWorkerDuringTheWaitIsPrompt) {
  // The wait of a real socket blocks until its time limit or the stop event; this fake
  // blocks in its wait the same way, on the stop event it is given.
  class BlockingFactory : public platform::IcmpSocketFactory {
   public:
    class Socket : public platform::IcmpSocket {
     public:
      platform::IcmpSocketKind kind() const override { return platform::IcmpSocketKind::kRaw; }
      platform::IcmpSendResult SendTo(std::span<const uint8_t> m, uint32_t, int) override {
        return {static_cast<int>(m.size()), 0, 0};
      }
      // Marks that the worker is inside the wait, then blocks on the stop event for up to ms; a
      // stop gives kStopped and running out gives kTimedOut.
      platform::IcmpWaitResult WaitReadable(uint32_t ms, platform::StopEvent& stop) override {
        entered->store(true);
        return {stop.WaitFor(ms) ? platform::IcmpWaitState::kStopped
                                 : platform::IcmpWaitState::kTimedOut,
                0};
      }
      platform::IcmpReceiveResult Receive(std::span<uint8_t>) override { return {}; }
      int Close() override { return 0; }
      std::atomic<bool>* entered = nullptr;
    };
    platform::IcmpOpenResult Open() override {
      auto socket = std::make_unique<Socket>();
      socket->entered = &entered;
      return {std::move(socket), 0};
    }
    std::atomic<bool> entered{false};
  } blocking;
  env_.sockets = &blocking;
  // With a 60 s wait, only the stop, not the time limit, can end it inside the test's 1000 ms
  // bound.
  env_.wait_ms = 60000;
  auto owner = std::make_shared<pingtest::RecordingListener>();
  auto worker = std::make_unique<CPingWorker>(env_);
  worker->StartJob(2, "b", owner, 0);
  // Polls for up to 500 × 10 ms = 5 s until the worker is blocked in WaitReadable.
  for (int i = 0; i < 500 && !blocking.entered.load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(blocking.entered.load());
  const auto start = std::chrono::steady_clock::now();
  worker.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  // A job stopped in its wait still ends with "done:cycles run", and it does so only once.
  EXPECT_EQ(owner->Events().back(), "done:cycles run");
  EXPECT_EQ(owner->Count("done:"), 1);
}

}  // namespace
}  // namespace ardvix::nettools
