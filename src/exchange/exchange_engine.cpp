/*
 * Runs a list of device operations at most `parallel` at a time and reports to one listener per
 * run. Each started operation becomes a DeviceExchange that reports back to the engine, which
 * passes the reports on and starts the next operation when one ends. Every handler call may
 * re-enter Run, Cancel or Abandon, so each caller keeps `generation_` from before the call and
 * stops touching state once it has changed.
 */
#include "exchange/exchange_engine.h"

#include <algorithm>

namespace ardvix::exchange {

ExchangeEngine::ExchangeEngine(platform::UdpSocketFactory& udp, platform::TimerService& timers,
                               AddressProbe* probe, Timings timings) {
  context_.udp = &udp;
  context_.timers = &timers;
  context_.probe = probe;
  context_.timings = timings;
}

ExchangeEngine::~ExchangeEngine() { Abandon(); }

void ExchangeEngine::Run(std::vector<Operation> operations, ExchangeListener& listener,
                         size_t parallel) {
  // Stops the previous run's exchanges before any state is reset, so none of them reports into the
  // new run.
  Abandon();
  ++generation_;
  listener_ = &listener;
  pending_ = std::move(operations);
  next_ = 0;
  under_way_ = 0;
  // A parallel of 0 would start nothing and never finish; it is taken as 1.
  parallel_ = std::max<size_t>(parallel, 1);
  // Exchanges of earlier runs stay in exchanges_; Abandon only walks from here on.
  first_of_run_ = exchanges_.size();
  const size_t generation = generation_;
  StartMore();
  // With an empty list nothing starts, under_way_ and next_ are both 0, and OnFinished comes at
  // once. If a handler inside StartMore began another run, that run finishes itself.
  if (generation == generation_) FinishIfDone();
}

void ExchangeEngine::StartMore() {
  const size_t generation = generation_;
  while (listener_ != nullptr && under_way_ < parallel_ && next_ < pending_.size()) {
    const size_t index = next_++;
    // Counted before Start, since Start may report a result at once and OnResult decrements it.
    ++under_way_;
    exchanges_.push_back(std::make_unique<DeviceExchange>(
        index, std::move(pending_[index]), context_, static_cast<ExchangeListener&>(*this)));
    exchanges_.back()->Start();
    // A handler inside Start may have abandoned the run or started another.
    if (generation != generation_) return;
  }
}

void ExchangeEngine::Cancel() {
  if (listener_ == nullptr) return;
  const size_t generation = generation_;
  while (next_ < pending_.size()) {
    const size_t index = next_++;
    // Each operation not yet started gets kCancelled at once, in order; those under way keep
    // under_way_ above 0, so OnFinished waits for them.
    listener_->OnResult(index, Ended(Result::kCancelled, Stage::kConfirming));
    if (generation != generation_ || listener_ == nullptr) return;
  }
  FinishIfDone();
}

void ExchangeEngine::Abandon() {
  for (size_t i = first_of_run_; i < exchanges_.size(); ++i) exchanges_[i]->Abandon();
  listener_ = nullptr;
  pending_.clear();
  next_ = 0;
  under_way_ = 0;
}

void ExchangeEngine::FinishIfDone() {
  if (listener_ == nullptr || under_way_ > 0 || next_ < pending_.size()) return;
  ExchangeListener* listener = listener_;
  // Cleared before the call so that OnFinished may start a new run and leave it running.
  listener_ = nullptr;
  listener->OnFinished();
}

void ExchangeEngine::OnStage(size_t operation, Stage stage) {
  if (listener_ != nullptr) listener_->OnStage(operation, stage);
}

void ExchangeEngine::OnNote(size_t operation, const std::string& line) {
  if (listener_ != nullptr) listener_->OnNote(operation, line);
}

void ExchangeEngine::OnForeignAnswer(size_t operation) {
  if (listener_ != nullptr) listener_->OnForeignAnswer(operation);
}

void ExchangeEngine::OnResult(size_t operation, const Outcome& outcome) {
  // A report after Abandon or OnFinished is dropped and does not touch the counters.
  if (listener_ == nullptr) return;
  // Freed before the handler runs so StartMore sees the slot.
  --under_way_;
  const size_t generation = generation_;
  listener_->OnResult(operation, outcome);
  if (generation != generation_ || listener_ == nullptr) return;
  StartMore();
  if (generation != generation_) return;
  FinishIfDone();
}

}  // namespace ardvix::exchange
