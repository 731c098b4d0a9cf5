// One turn of the command loop (Linux's poll loop and Windows' message loop share it): what
// runs, and how long the loop may sleep.
#include "platform/loop_turn.h"

#include <gtest/gtest.h>

#include "platform/headless/virtual_clock.h"

namespace ardvix::platform {
namespace {

struct Turns : ::testing::Test {
  headless::VirtualClock clock{1000};
  ClockTimers timers{clock};
  std::vector<int> handled;
  NotificationQueue queue{
      [this](const Notification& n) { handled.push_back(static_cast<int>(n.code)); }, [] {}};
};

TEST_F(Turns, DueTimersAndQueuedNotificationsRunBeforeDoneIsAsked) {
  bool fired = false;
  timers.StartTimer(0, [&] { fired = true; });
  queue.Post(Notification{7, 0, 0});
  const LoopTurn turn = RunLoopTurn(clock, timers, queue, 1000, 5000,
                                    [&] { return fired && handled == std::vector<int>{7}; });
  EXPECT_EQ(turn.end, LoopTurn::End::kDone);
}

TEST_F(Turns, SleepsUntilTheNextTimerOrTheEndWhicheverComesFirst) {
  const auto never = [] { return false; };
  EXPECT_EQ(RunLoopTurn(clock, timers, queue, 1000, 5000, never).wait_ms, 5000u);
  timers.StartTimer(300, [] {});
  EXPECT_EQ(RunLoopTurn(clock, timers, queue, 1000, 5000, never).wait_ms, 300u);
  clock.AdvanceTo(5900);  // 4900 of 5000 ms spent; the timer ran on this turn
  const LoopTurn late = RunLoopTurn(clock, timers, queue, 1000, 5000, never);
  EXPECT_EQ(late.end, LoopTurn::End::kWait);
  EXPECT_EQ(late.wait_ms, 100u);
  clock.AdvanceTo(6000);
  EXPECT_EQ(RunLoopTurn(clock, timers, queue, 1000, 5000, never).end, LoopTurn::End::kTimeUp);
}

TEST_F(Turns, TimeIsCountedAcrossTheTickCountsWrap) {
  clock.AdvanceTo(0x1'0000'0000ull - 100);  // 100 ms before the 32-bit tick count wraps
  const uint32_t start = clock.TickCountMs();
  clock.AdvanceTo(0x1'0000'0000ull + 50);  // 150 ms later
  const LoopTurn turn = RunLoopTurn(clock, timers, queue, start, 1000, [] { return false; });
  EXPECT_EQ(turn.end, LoopTurn::End::kWait);
  EXPECT_EQ(turn.wait_ms, 850u);
}

}  // namespace
}  // namespace ardvix::platform
