/*
 * Runs the window's exchange engine and batch probe on the command line's loop. Collector takes
 * the engine's callbacks, keeping one outcome per operation and a finished flag. RunOperations
 * waits on that flag through c.run_until, while ProbeAddresses waits the same way for the ping
 * worker's verdicts. OutcomeText and ExitStatusFor turn an outcome into a message and an
 * ExitStatus.
 */
#include "app/cli/cli_exchange.h"

#include <optional>

#include "exchange/change_operation.h"
#include "exchange/exchange_engine.h"
#include "exchange/ping_job_probe.h"

namespace ardvix::app {

namespace {

class Collector : public exchange::ExchangeListener {
 public:
  // Outcomes start as count default values, so an operation that never reports keeps a default
  // Outcome.
  Collector(size_t count, const std::function<void(size_t, const exchange::Outcome&)>& on_result,
            std::ostream& err)
      : outcomes(count), on_result_(on_result), err_(err) {}
  void OnNote(size_t, const std::string&) override {}
  // Numbers operations from 1 for the operator.
  void OnForeignAnswer(size_t operation) override {
    err_ << "note: operation " << operation + 1 << ": an answer for another PC was passed over\n";
  }
  void OnResult(size_t operation, const exchange::Outcome& outcome) override {
    // A result with an index past the count is not stored but still reaches on_result.
    if (operation < outcomes.size()) outcomes[operation] = outcome;
    if (on_result_) on_result_(operation, outcome);
  }
  void OnFinished() override { finished = true; }

  std::vector<exchange::Outcome> outcomes;
  bool finished = false;

 private:
  // Held by reference: RunOperations' parameter outlives the collector, since both live within
  // that one call.
  const std::function<void(size_t, const exchange::Outcome&)>& on_result_;
  std::ostream& err_;
};

}  // namespace

exchange::Operation OperationFor(const discovery::FoundDevice& device, const std::string& password,
                                 exchange::Request request, const std::string& local_text,
                                 bool probe) {
  const protocol::DeviceRecord& r = device.record;
  std::string probe_target;
  // The probe target is set only for a static change with probe on; any other request leaves it
  // empty.
  if (const auto* settings = std::get_if<exchange::StaticSettings>(&request); settings && probe)
    probe_target = platform::DottedQuad(settings->address);
  return exchange::MakeChange({r.macAddress, r.id, r.ipAddress, device.interface_index},
                              r.IsInitialState(), password, std::move(request), local_text,
                              std::move(probe_target));
}

std::vector<exchange::Outcome> RunOperations(
    CliContext& c, std::vector<exchange::Operation> operations, size_t parallel,
    const std::function<void(size_t, const exchange::Outcome&)>& on_result,
    bool until_interrupted) {
  exchange::PingJobProbe probe(*c.pinger, c.target);
  Collector collector(operations.size(), on_result, *c.err);
  exchange::ExchangeEngine engine(*c.udp, *c.timers, &probe);
  engine.Run(std::move(operations), collector, parallel);
  // False whenever until_interrupted is off or the context has no interrupted function.
  const auto interrupted = [&] { return until_interrupted && c.interrupted && c.interrupted(); };
  // Every operation ends by its own deadlines; this bound only guards against a stalled loop.
  c.run_until([&] { return collector.finished || interrupted(); }, 3600 * 1000);
  // After an interrupt, Cancel ends the operations and the second wait collects their outcomes.
  // Only then are the engine and the probe abandoned.
  if (!collector.finished && interrupted()) {
    engine.Cancel();
    c.run_until([&] { return collector.finished; }, 3600 * 1000);
  }
  engine.Abandon();
  probe.Abandon();
  return collector.outcomes;
}

std::vector<nettools::ProbeVerdict> ProbeAddresses(CliContext& c,
                                                   const std::vector<uint32_t>& addresses,
                                                   int interface_index) {
  // The verdicts are shared with the call: one posted after this function gave up (a
  // stalled loop) still finds them.
  auto verdicts = std::make_shared<std::optional<std::vector<nettools::ProbeVerdict>>>();
  c.pinger->StartBatchProbe(addresses, c.target, interface_index,
                            [verdicts](const auto& found) { *verdicts = found; });
  c.run_until([&] { return verdicts->has_value(); }, 120000);
  auto result = verdicts->value_or(std::vector<nettools::ProbeVerdict>{});
  // Pads missing verdicts with kNotProbed and drops any extras, so no answer within 120000 ms
  // makes every address kNotProbed.
  result.resize(addresses.size(), nettools::ProbeVerdict::kNotProbed);
  return result;
}

std::string OutcomeText(const exchange::Outcome& outcome) {
  using exchange::Result;
  switch (outcome.result) {
    case Result::kChanged:
      return outcome.meaning == exchange::AnswerMeaning::kDhcpSet ? "changed to DHCP" : "changed";
    case Result::kPasswordRefused:
      return "password refused";
    case Result::kPasswordCheckFailed:
      return "password check failed (answer '" + outcome.credential_answer.display() + "')";
    case Result::kAddressInUse:
      return "address in use";
    case Result::kAddressInvalid:
      return "address invalid";
    case Result::kProbeFailed:
      return "address could not be probed";
    case Result::kNoAnswer:
      return "no answer (nothing changed)";
    case Result::kDeviceError:
      return "device error";
    case Result::kSentUnconfirmed:
      return "sent, not confirmed (it may have changed)";
    case Result::kUnsendable:
      return "ID and password too long for the request";
    case Result::kInterfaceUnknown:
      return "not sent: the PC's interface to the device is not known";
    case Result::kCancelled:
      return "cancelled";
  }
  return "unknown";
}

int ExitStatusFor(const exchange::Outcome& outcome) {
  using exchange::Result;
  switch (outcome.result) {
    case Result::kChanged:
      return kExitOk;
    case Result::kPasswordRefused:
    case Result::kPasswordCheckFailed:
      return kExitPasswordRefused;
    case Result::kAddressInUse:
    case Result::kAddressInvalid:
    case Result::kProbeFailed:
      return kExitAddressInUse;
    case Result::kNoAnswer:
      return kExitNoAnswer;
    case Result::kSentUnconfirmed:
      return kExitUnconfirmed;
    case Result::kDeviceError:
      return kExitDeviceError;
    case Result::kInterfaceUnknown:
      return kExitNotFound;
    case Result::kUnsendable:
    // A cancelled operation maps to kExitUsage, as does any result outside the switch below.
    case Result::kCancelled:
      return kExitUsage;
  }
  return kExitUsage;
}

}  // namespace ardvix::app
