// Runs device operations to their results: the window's single change (a run of one), the
// batch re-addressing (many, several at a time; each answer is matched to its device by
// the address it comes from) and the video settings. It owns the operations' sockets and
// deadlines and reports through an ExchangeListener.
//
// Threads: UI thread only. Run, Cancel and Abandon may be called from inside a listener's
// handler.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "exchange/address_probe.h"
#include "exchange/device_exchange.h"
#include "exchange/operation.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"

namespace ardvix::exchange {

class ExchangeEngine : private ExchangeListener {
 public:
  // probe: runs the operations' address probes, one at a time (null: no operation may ask
  // for one). Not owned; everything outlives the engine.
  ExchangeEngine(platform::UdpSocketFactory& udp, platform::TimerService& timers,
                 AddressProbe* probe = nullptr, Timings timings = {});
  ~ExchangeEngine() override;
  ExchangeEngine(const ExchangeEngine&) = delete;
  ExchangeEngine& operator=(const ExchangeEngine&) = delete;

  // Abandons a run still going on, then starts the operations in order, at most
  // `parallel` at a time (operations that probe must run one at a time: there is one probe).
  void Run(std::vector<Operation> operations, ExchangeListener& listener, size_t parallel = 1);
  // Starts nothing more: the operations not yet started end kCancelled at once; those under
  // way finish. OnFinished follows the last result.
  void Cancel();
  // Stops everything now, without another report.
  void Abandon();
  bool running() const { return listener_ != nullptr; }

 private:
  // ExchangeListener: what the operations report, passed on to the run's listener.
  void OnStage(size_t operation, Stage stage) override;
  void OnNote(size_t operation, const std::string& line) override;
  void OnForeignAnswer(size_t operation) override;
  void OnResult(size_t operation, const Outcome& outcome) override;

  void StartMore();
  void FinishIfDone();

  ExchangeContext context_;
  ExchangeListener* listener_ = nullptr;
  std::vector<Operation> pending_;  // in order; next_ is the first not started
  size_t next_ = 0;
  size_t parallel_ = 1;
  size_t under_way_ = 0;
  size_t generation_ = 0;  // runs started; a report of an abandoned run is dropped
  // Every exchange of this engine's life is kept until the engine goes: one may still be on
  // the stack (a handler of its report runs a nested loop) when a new run replaces it.
  std::vector<std::unique_ptr<DeviceExchange>> exchanges_;
  size_t first_of_run_ = 0;  // index in exchanges_ of this run's first exchange
};

}  // namespace ardvix::exchange
