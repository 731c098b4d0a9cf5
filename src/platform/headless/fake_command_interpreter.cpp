/*
 * Records command lines and returns scripted results under one mutex; the on_run hook is called
 * after the lock is released.
 */
#include "platform/headless/fake_command_interpreter.h"

#include <utility>

namespace ardvix::platform::headless {

platform::CommandResult FakeCommandInterpreter::Run(const std::string& command_line) {
  platform::CommandResult result;
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(command_line);
    auto it = results_.find(command_line);
    result = it == results_.end() ? platform::CommandResult{0, ""} : it->second;
  }
  // The hook is called outside the lock, so it may call SetResult or commands() without deadlock;
  // the result is already copied, so a SetResult made there changes only later runs.
  if (on_run) on_run(command_line);
  return result;
}

void FakeCommandInterpreter::SetResult(const std::string& command_line,
                                       platform::CommandResult result) {
  std::lock_guard lock(mutex_);
  results_[command_line] = std::move(result);
}

std::vector<std::string> FakeCommandInterpreter::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void FakeCommandInterpreter::ClearCommands() {
  std::lock_guard lock(mutex_);
  commands_.clear();
}

}  // namespace ardvix::platform::headless
