// Device operations and probes from the command line: the window's engine and probes, run
// on the command line's loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/cli/cli_context.h"
#include "discovery/device_finder.h"
#include "exchange/operation.h"
#include "nettools/batch_probe.h"

namespace ardvix::app {

// The operation that gives `request` to a found device, as the window would build it: a
// device in its initial state takes a static change without a password; a static change
// probes its new address first when `probe` is set.
exchange::Operation OperationFor(const discovery::FoundDevice& device, const std::string& password,
                                 exchange::Request request, const std::string& local_text,
                                 bool probe);

// Runs the operations through the engine, `parallel` at a time (1 when they probe); calls
// on_result as each ends and gives every outcome, in the operations' order. With
// until_interrupted, an interrupt (c.interrupted) starts nothing more: the operations under
// way end by their own deadlines, the others end as cancelled.
std::vector<exchange::Outcome> RunOperations(
    CliContext& c, std::vector<exchange::Operation> operations, size_t parallel,
    const std::function<void(size_t, const exchange::Outcome&)>& on_result = nullptr,
    bool until_interrupted = false);

// Probes the addresses together on the segment of interface_index (the batch probe of the
// window's batch dialog).
std::vector<nettools::ProbeVerdict> ProbeAddresses(CliContext& c,
                                                   const std::vector<uint32_t>& addresses,
                                                   int interface_index);

// What an outcome means, in a few words, and its exit status.
std::string OutcomeText(const exchange::Outcome& outcome);
int ExitStatusFor(const exchange::Outcome& outcome);

}  // namespace ardvix::app
