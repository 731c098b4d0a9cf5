/*
 * Runs a batch re-addressing on the exchange engine. Start turns each camera with a planned
 * address, or with a DHCP switch, into one change operation, records in camera_of_ which camera
 * each operation belongs to, and runs the operations kParallel at a time. The engine calls back
 * through the private listener methods: OnResult maps an operation back to its camera and reports
 * its result text, OnStage notes whether any request went past probing, and OnFinished clears
 * running_.
 */
#include "site/readdress_batch.h"

#include "exchange/change_operation.h"
#include "protocol/device_record.h"

namespace ardvix::site {

ReaddressBatch::ReaddressBatch(platform::UdpSocketFactory& udp, platform::TimerService& timers,
                               std::function<std::string_view()> local_text,
                               ResultHandler on_result, std::function<void()> on_finished,
                               exchange::Timings timings)
    : engine_(udp, timers, nullptr, timings),
      local_text_(std::move(local_text)),
      on_result_(std::move(on_result)),
      on_finished_(std::move(on_finished)) {}

void ReaddressBatch::Start(std::vector<BatchCamera> cameras, Settings settings) {
  std::vector<exchange::Operation> operations;
  // Rebuilt for each batch so that operation indexes match this batch's operations.
  camera_of_.clear();
  const std::string local_text(local_text_());
  for (size_t i = 0; i < cameras.size(); ++i) {
    const BatchCamera& camera = cameras[i];
    // A Cancel that came before Start gives every camera the cancelled result and sends nothing.
    if (cancel_requested_) {
      on_result_(i, kResultCancelled);
      continue;
    }
    // A zero address without DHCP means nothing was planned, so the camera's own skipped text is
    // its result and it gets no operation.
    if (camera.new_address == 0 && !camera.dhcp) {
      on_result_(i, camera.skipped);
      continue;
    }
    exchange::Request request = exchange::DhcpSettings{};
    if (!camera.dhcp) {
      // A zero gateway or mask on the camera falls back to the batch's Settings.
      request = exchange::StaticSettings{camera.new_address,
                                         camera.gateway ? camera.gateway : settings.gateway,
                                         camera.mask ? camera.mask : settings.mask};
    }
    // The addresses were probed together before the batch started.
    operations.push_back(
        exchange::MakeChange({camera.mac, camera.id, camera.address, camera.interface_index},
                             camera.web_port == protocol::kInitialStateWebPort, settings.password,
                             std::move(request), local_text, ""));
    camera_of_.push_back(i);
  }
  running_ = true;
  // running_ is set before Run: if the engine finished inside Run, OnFinished's reset would
  // otherwise be overwritten with true.
  engine_.Run(std::move(operations), *this, kParallel);
}

void ReaddressBatch::Cancel() {
  cancel_requested_ = true;
  // Only a running engine is told; before Start the flag alone makes Start mark each camera
  // cancelled.
  if (running_) engine_.Cancel();
}

std::string ReaddressBatch::ResultText(const exchange::Outcome& outcome) {
  using exchange::Result;
  switch (outcome.result) {
    case Result::kChanged:
      return kResultChanged;
    case Result::kPasswordRefused:
      return kResultPasswordRefused;
    case Result::kPasswordCheckFailed:
      return "Password check failed";
    case Result::kNoAnswer:
      return kResultNoAnswer;
    case Result::kSentUnconfirmed:
      return kResultUnconfirmed;
    case Result::kDeviceError:
      return "Device error";
    case Result::kUnsendable:
      return "ID and password too long, skipped";
    case Result::kInterfaceUnknown:
      return "Network link not known, skipped";
    case Result::kCancelled:
      return kResultCancelled;
    case Result::kAddressInUse:
      return kResultOccupied;
    case Result::kAddressInvalid:
    case Result::kProbeFailed:
      return "Not probed, skipped";
  }
  // Reached only for a value outside the listed enumerators.
  return kResultNoAnswer;
}

void ReaddressBatch::OnStage(size_t, exchange::Stage stage) {
  // Any stage other than probing counts as a request sent.
  if (stage != exchange::Stage::kProbing) sent_any_ = true;
}

void ReaddressBatch::OnResult(size_t operation, const exchange::Outcome& outcome) {
  // An operation index beyond camera_of_ is ignored.
  if (operation < camera_of_.size()) on_result_(camera_of_[operation], ResultText(outcome));
}

void ReaddressBatch::OnFinished() {
  running_ = false;
  on_finished_();
}

}  // namespace ardvix::site
