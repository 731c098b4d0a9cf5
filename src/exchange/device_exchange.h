// One operation on one device, stage by stage: the password confirmation ("pwconfirm",
// answered "OK" or "NO"), the probe of the new address, then the request itself and its
// answer. Each stage that waits on the wire has its copies and its deadline, so the
// operation always ends in one Outcome.
//
// Threads: UI thread only. The owner keeps the object alive until it is done and must not
// destroy it from inside one of its reports.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "exchange/address_probe.h"
#include "exchange/operation.h"
#include "exchange/request_exchange.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"

namespace ardvix::exchange {

struct ExchangeContext {
  platform::UdpSocketFactory* udp = nullptr;
  platform::TimerService* timers = nullptr;
  AddressProbe* probe = nullptr;  // may be null when no operation asks for a probe
  Timings timings;
};

class DeviceExchange {
 public:
  DeviceExchange(size_t index, Operation operation, const ExchangeContext& context,
                 ExchangeListener& listener);
  DeviceExchange(const DeviceExchange&) = delete;
  DeviceExchange& operator=(const DeviceExchange&) = delete;

  void Start();
  // Stops at once without a result: sockets closed, timers and the probe abandoned.
  void Abandon();
  bool done() const { return done_; }

 private:
  void Confirm();
  void OnConfirmAnswer(const std::vector<uint8_t>& answer, int copies_sent);
  void ProbeOrSend();
  void OnProbeDone(const ProbeFindings& findings);
  void SendRequest();
  void OnRequestAnswer(const std::vector<uint8_t>& answer, int copies_sent);
  void Finish(Outcome outcome);
  void EnterStage(Stage stage);
  Command RequestCommand() const;
  RequestExchange::Callbacks CallbacksFor(std::function<void(std::vector<uint8_t>, int)> answered,
                                          std::function<void(int)> expired);

  const size_t index_;
  const Operation operation_;
  const ExchangeContext context_;
  ExchangeListener& listener_;
  RequestExchange request_;
  Stage stage_ = Stage::kConfirming;
  protocol::DeviceText credential_answer_;
  bool probing_ = false;
  bool done_ = false;
};

}  // namespace ardvix::exchange
