// A device operation as a value: what the operator asked for, captured once when they
// asked, and what it came to. The engine (exchange_engine.h) runs it; nothing in it is
// read from a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "exchange/command_table.h"
#include "protocol/device_text.h"

namespace ardvix::exchange {

struct DeviceRef {
  std::string mac, id;  // the device's bytes, as it announced them
  std::string address;  // dotted: where it answers from now; only its answers count
  // The PC's interface it answered on, the only one its requests leave through (0: not
  // known; then nothing is sent).
  int interface_index = 0;
};

struct DhcpSettings {};
struct VideoSettingsText {
  std::string text;  // the setting bytes: frame rate, key frame and quality values
};
using Request = std::variant<StaticSettings, DhcpSettings, VideoSettingsText>;

struct Operation {
  DeviceRef device;
  std::string password;          // CP949 bytes
  bool confirm_password = true;  // "pwconfirm" first; a device in its initial state takes none
  // Probed before the request is sent (dotted; empty: no probe). For a static change an
  // address found in use ends the operation; for DHCP the request goes out whatever it found.
  std::string probe_target;
  Request request;
  std::string local_text;  // the PC's text that requests carry and answers echo
};

enum class Stage { kConfirming, kProbing, kSending };

enum class Result {
  kChanged,              // the device answered that it applied the request (see meaning)
  kPasswordRefused,      // "NO" to the confirmation, or the request's answer said so
  kPasswordCheckFailed,  // the confirmation was answered with neither "OK" nor "NO"
  kAddressInUse,         // a host answered on the probed address
  kAddressInvalid,       // the probed address did not resolve
  kProbeFailed,          // the probe found neither an answer nor a silence
  kNoAnswer,             // the device answered none of the copies of "pwconfirm": nothing changed
  kDeviceError,          // the device answered the request with its error code
  kSentUnconfirmed,      // the request went out and no answer came: it may have been applied
  kUnsendable,           // the texts do not fit the request's frame; nothing was sent
  kInterfaceUnknown,     // the PC's interface to the device is not known; nothing was sent
  kCancelled,            // not started: the run was cancelled first
};

struct Outcome {
  Result result = Result::kCancelled;
  Stage stage = Stage::kConfirming;        // the stage it ended in
  std::optional<AnswerMeaning> meaning;    // what the request's answer said, when one came
  protocol::DeviceText credential_answer;  // the text that answered "pwconfirm"
  int copies_sent = 0;                     // copies of the last request that went out
};

inline Outcome Ended(Result result, Stage stage) {
  Outcome outcome;
  outcome.result = result;
  outcome.stage = stage;
  return outcome;
}

// How the engine reports. Every call comes on the UI thread; a handler may run a nested
// event loop (a message box), during which other operations go on.
class ExchangeListener {
 public:
  virtual ~ExchangeListener() = default;
  virtual void OnStage(size_t /*operation*/, Stage /*stage*/) {}
  // A line for the log: a copy sent again, a datagram that counted for nothing and why.
  virtual void OnNote(size_t /*operation*/, const std::string& /*line*/) {}
  // A datagram with an answer code came from the device but echoes another PC's text.
  virtual void OnForeignAnswer(size_t /*operation*/) {}
  virtual void OnResult(size_t operation, const Outcome& outcome) = 0;
  // Every operation of the run has its result.
  virtual void OnFinished() {}
};

// Every request that waits for an answer is sent `copies` times at most, `interval_ms`
// apart, with the same bytes from the same socket; without an answer the wait ends
// `deadline_ms` after the first copy.
struct RetryPolicy {
  uint32_t interval_ms;
  uint32_t copies;
  uint32_t deadline_ms;
};

struct Timings {
  // A device answers a request within milliseconds; a copy a second later covers a lost
  // request or answer, and five copies make a loss of every one of them unlikely even on a
  // segment that loses one datagram in ten each way.
  RetryPolicy confirm{1000, 5, 5000};
  // A device may apply the change before it answers: the answer gets more time.
  RetryPolicy request{1000, 5, 8000};
};

}  // namespace ardvix::exchange
