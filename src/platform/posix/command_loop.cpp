/*
 * Runs the command-line event loop. Other threads poke a nonblocking self-pipe through the
 * notification queue. The poll watcher then empties the pipe and drains the queue. RunUntil
 * alternates loop turns with polls bounded by each turn's wait.
 */
#include "platform/posix/command_loop.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/loop_turn.h"

namespace ardvix::platform {

CommandLoop::CommandLoop(const Clock& clock, std::function<void(const Notification&)> handler)
    : clock_(clock), timers_(clock) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_ = fds[0];
    wake_write_ = fds[1];
  }
  const int wake_write = wake_write_;
  // Called from the sending thread: one byte wakes the loop's poll.
  queue_ = std::make_shared<NotificationQueue>(std::move(handler), [wake_write] {
    const char byte = 1;
    if (wake_write >= 0) (void)!write(wake_write, &byte, 1);
  });
  if (wake_read_ >= 0) {
    watcher_.Watch(wake_read_, [this] {
      char bytes[64];
      // Empties the pipe before draining, so several sends make only one Drain and the next byte
      // wakes poll again.
      while (read(wake_read_, bytes, sizeof bytes) > 0) {
      }
      queue_->Drain();
    });
  }
}

CommandLoop::~CommandLoop() {
  queue_->Close();
  if (wake_read_ >= 0) close(wake_read_);
  if (wake_write_ >= 0) close(wake_write_);
}

bool CommandLoop::RunUntil(const std::function<bool()>& done, uint32_t max_ms) {
  const uint32_t start = clock_.TickCountMs();
  for (;;) {
    const LoopTurn turn = RunLoopTurn(clock_, timers_, *queue_, start, max_ms, done);
    // Any end other than kWait finishes the run, and only kDone returns true.
    if (turn.end != LoopTurn::End::kWait) return turn.end == LoopTurn::End::kDone;
    watcher_.RunOnce(static_cast<int>(turn.wait_ms));
  }
}

}  // namespace ardvix::platform
