/*
 * Drives one operation on one device through up to three stages: confirming the password, probing
 * the new address and sending the request. Each stage is reported to the listener as it is
 * entered. Start picks the first stage. Each wire stage hands a frame, the expected source
 * addresses, a deadline and a judge to the shared RequestExchange, whose answered or expired
 * callback moves on or ends the operation. Every end goes through Finish, which sets done_ so that
 * only the first Outcome is reported; Abandon sets the same flag without reporting.
 */
#include "exchange/device_exchange.h"

#include "platform/host_info.h"
#include "protocol/answer_datagram.h"
#include "protocol/failed_receive.h"

namespace ardvix::exchange {

namespace {
// Passed to RequestExchange as the confirmation's receive error template.
constexpr const char* kCredentialReceiveError = "Password Receive error: %d";
}  // namespace

DeviceExchange::DeviceExchange(size_t index, Operation operation, const ExchangeContext& context,
                               ExchangeListener& listener)
    : index_(index),
      operation_(std::move(operation)),
      context_(context),
      listener_(listener),
      request_(*context.udp, *context.timers) {}

void DeviceExchange::Start() {
  // Its frames carry a password or a change: they leave only through the interface the
  // device answered on. A device whose interface the system did not say is sent nothing,
  // rather than every segment the PC is on.
  if (operation_.device.interface_index <= 0) {
    // Reported as a failure at the confirming stage, even when no confirmation was asked for.
    Finish(Ended(Result::kInterfaceUnknown, Stage::kConfirming));
    return;
  }
  if (operation_.confirm_password) {
    Confirm();
  } else {
    ProbeOrSend();
  }
}

void DeviceExchange::Abandon() {
  request_.Stop();
  // The probe is abandoned only while one runs and a probe service exists. done_ then makes any
  // later Finish a no-op.
  if (probing_ && context_.probe != nullptr) context_.probe->Abandon();
  probing_ = false;
  done_ = true;
}

void DeviceExchange::EnterStage(Stage stage) {
  stage_ = stage;
  // The listener hears of the stage at once and may abandon the exchange from there, so each
  // caller checks done_ right after.
  listener_.OnStage(index_, stage);
}

Command DeviceExchange::RequestCommand() const {
  if (std::holds_alternative<StaticSettings>(operation_.request)) return Command::kAddressSet;
  if (std::holds_alternative<DhcpSettings>(operation_.request)) return Command::kDynamicSet;
  // Any request that is neither static nor DHCP is taken as video settings.
  return Command::kVideoSet;
}

RequestExchange::Callbacks DeviceExchange::CallbacksFor(
    std::function<void(std::vector<uint8_t>, int)> answered, std::function<void(int)> expired) {
  RequestExchange::Callbacks callbacks;
  callbacks.answered = std::move(answered);
  callbacks.expired = std::move(expired);
  callbacks.note = [this](const std::string& line) { listener_.OnNote(index_, line); };
  callbacks.foreign = [this] { listener_.OnForeignAnswer(index_); };
  return callbacks;
}

void DeviceExchange::Confirm() {
  EnterStage(Stage::kConfirming);
  if (done_) return;
  const DeviceRef& device = operation_.device;
  auto frame = BuildPasswordConfirm(device.mac, device.id, operation_.password);
  if (!frame) {
    Finish(Ended(Result::kUnsendable, Stage::kConfirming));
    return;
  }
  // The answer is a plain text, "OK" or "NO"; any datagram from the device settles it.
  auto judge = [](std::span<const uint8_t>, std::string&) {
    return RequestExchange::Verdict::kTake;
  };
  // Only the device's current address counts as a source for the confirmation.
  request_.Start(std::move(*frame), device.interface_index, {device.address},
                 context_.timings.confirm, judge, kCredentialReceiveError,
                 CallbacksFor([this](std::vector<uint8_t> answer,
                                     int copies) { OnConfirmAnswer(answer, copies); },
                              [this](int copies) {
                                Outcome outcome = Ended(Result::kNoAnswer, Stage::kConfirming);
                                outcome.copies_sent = copies;
                                Finish(outcome);
                              }));
}

void DeviceExchange::OnConfirmAnswer(const std::vector<uint8_t>& answer, int copies_sent) {
  // The reply is read up to its first zero byte as CP949 text. Exactly "OK" goes on, "NO" is a
  // refusal, and any other text counts as a failed check.
  credential_answer_ =
      protocol::DeviceText::FromCp949(protocol::TextUpToZero(answer, 0, answer.size()));
  if (credential_answer_.raw() == "OK") {
    ProbeOrSend();
    return;
  }
  Outcome outcome = Ended(
      credential_answer_.raw() == "NO" ? Result::kPasswordRefused : Result::kPasswordCheckFailed,
      Stage::kConfirming);
  outcome.copies_sent = copies_sent;
  Finish(outcome);
}

void DeviceExchange::ProbeOrSend() {
  // Without a target or a probe service, the probe stage is skipped and never reported.
  if (operation_.probe_target.empty() || context_.probe == nullptr) {
    SendRequest();
    return;
  }
  EnterStage(Stage::kProbing);
  if (done_) return;
  probing_ = true;
  context_.probe->Start(operation_.probe_target, operation_.device.interface_index,
                        [this](const ProbeFindings& findings) { OnProbeDone(findings); });
}

void DeviceExchange::OnProbeDone(const ProbeFindings& findings) {
  // Findings that arrive after Abandon, or as a second report, are dropped.
  if (!probing_) return;
  probing_ = false;
  // DHCP needs no free address: the request goes out whatever the probe found.
  if (!std::holds_alternative<StaticSettings>(operation_.request)) {
    SendRequest();
    return;
  }
  // One answered request means the address is in use, even when the other timed out;
  // only a silence with no answer lets it be handed out.
  if (findings.reply) {
    Finish(Ended(Result::kAddressInUse, Stage::kProbing));
  } else if (findings.timeout) {
    SendRequest();
  } else if (findings.nohost) {
    Finish(Ended(Result::kAddressInvalid, Stage::kProbing));
  } else {
    Finish(Ended(Result::kProbeFailed, Stage::kProbing));
  }
}

void DeviceExchange::SendRequest() {
  EnterStage(Stage::kSending);
  if (done_) return;
  const DeviceRef& device = operation_.device;
  const Command command = RequestCommand();
  std::vector<uint8_t> frame;
  std::vector<std::string> sources{device.address};
  // The video request reports receive errors with its own template instead of the address-change
  // one.
  std::string receive_error = protocol::IpChangeReceiveMessages().error_template;
  if (const auto* fixed = std::get_if<StaticSettings>(&operation_.request)) {
    frame = BuildAddressSet(device.mac, *fixed, operation_.local_text);
    // A device that moves at once answers from its new address.
    sources.push_back(platform::DottedQuad(fixed->address));
  } else if (std::holds_alternative<DhcpSettings>(operation_.request)) {
    frame = BuildDynamicSet(device.mac, operation_.local_text);
  } else {
    frame = BuildVideoSet(device.mac, std::get<VideoSettingsText>(operation_.request).text,
                          operation_.local_text, device.id, operation_.password);
    receive_error = protocol::VideoSetReceiveMessages().error_template;
  }
  const std::string local_text = operation_.local_text;
  // Datagrams whose echo is not this PC's local text are foreign. Of the rest, only those whose
  // code the command accepts end the wait.
  auto judge = [command, local_text](std::span<const uint8_t> datagram, std::string& note) {
    if (!protocol::EchoMatches(datagram, local_text)) return RequestExchange::Verdict::kForeign;
    if (ReadAnswer(command, datagram, local_text)) return RequestExchange::Verdict::kTake;
    note = "An answer with a code this request does not know counted for nothing.";
    return RequestExchange::Verdict::kIgnore;
  };
  request_.Start(
      std::move(frame), device.interface_index, std::move(sources), context_.timings.request, judge,
      receive_error,
      CallbacksFor(
          [this](std::vector<uint8_t> answer, int copies) { OnRequestAnswer(answer, copies); },
          [this](int copies) {
            // Nothing that went out: nothing can have changed.
            Outcome outcome =
                Ended(copies > 0 ? Result::kSentUnconfirmed : Result::kNoAnswer, Stage::kSending);
            outcome.copies_sent = copies;
            outcome.credential_answer = credential_answer_;
            Finish(outcome);
          }));
}

void DeviceExchange::OnRequestAnswer(const std::vector<uint8_t>& answer, int copies_sent) {
  // An address set, DHCP set or video set each ends as kChanged with the meaning kept, so a static
  // change answered "switched to DHCP" still counts as changed. A refusal or device error replaces
  // the result.
  const auto meaning = ReadAnswer(RequestCommand(), answer, operation_.local_text);
  Outcome outcome = Ended(Result::kChanged, Stage::kSending);
  outcome.meaning = meaning;
  outcome.copies_sent = copies_sent;
  outcome.credential_answer = credential_answer_;
  if (meaning == AnswerMeaning::kPasswordRefused) outcome.result = Result::kPasswordRefused;
  if (meaning == AnswerMeaning::kDeviceError) outcome.result = Result::kDeviceError;
  Finish(outcome);
}

void DeviceExchange::Finish(Outcome outcome) {
  // done_ is set before the request stops and the listener hears, so a report that leads back here
  // is ignored.
  if (done_) return;
  done_ = true;
  request_.Stop();
  listener_.OnResult(index_, outcome);
}

}  // namespace ardvix::exchange
