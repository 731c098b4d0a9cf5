// The camera-by-camera part of a batch re-addressing: for each camera in turn the password
// confirmation ("pwconfirm", answered on the credential channel by that camera only), then
// "ipaddrset" with its planned address, and the wait for its answer. Every camera ends with
// one result; a camera without a planned address gets nothing sent. Cancel lets the current
// camera finish and marks the rest. The window's own notifications and timer drive it.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/udp_socket.h"
#include "platform/window.h"
#include "protocol/auth_socket.h"
#include "protocol/channel_socket.h"

namespace ardvix::config {

inline constexpr const char* kResultChanged = "Changed";
inline constexpr const char* kResultPasswordRefused = "Password refused";
inline constexpr const char* kResultOccupied = "Occupied, skipped";
inline constexpr const char* kResultNoAnswer = "No answer";
inline constexpr const char* kResultCancelled = "Cancelled";

struct BatchCamera {
  std::string mac, id;                        // the device's bytes, as it announced them
  std::string address;                        // where it answers from now
  std::string web_port;                       // "one": the initial state, which takes no password
  uint32_t new_address = 0;                   // 0: none could be planned
  std::string skipped = "Occupied, skipped";  // the result when new_address is 0
};

class ReaddressBatch {
 public:
  static constexpr int kAnswerTimer = 1;

  struct Settings {
    uint32_t mask = 0;
    uint32_t gateway = 0;
    std::string password;  // CP949 bytes
    uint32_t answer_timeout_ms = 5000;
  };
  using ResultHandler = std::function<void(size_t camera, const std::string& result)>;

  ReaddressBatch(platform::Window& window, platform::UdpSocketFactory& udp,
                 std::function<std::string_view()> local_text, ResultHandler on_result,
                 std::function<void()> on_finished);

  // Once per batch. A Cancel before it marks every camera cancelled.
  void Start(std::vector<BatchCamera> cameras, Settings settings);
  void Cancel() { cancel_requested_ = true; }
  bool running() const { return state_ != State::kIdle; }
  // Whether any camera of the batch was sent a request.
  bool sent_any() const { return sent_any_; }

  // The window's notifications and timer.
  void OnAuthAnswer(uint32_t code);
  void OnIpChangeReceive();
  void OnTimer(int timer_id);

 private:
  enum class State { kIdle, kConfirming, kSetting };
  void NextCamera();
  void Confirm();
  void SendAddressSet();
  void Finish(const std::string& result);

  platform::Window& window_;
  protocol::CAuthSocket auth_;
  protocol::CIpChangeSocket change_;
  std::function<std::string_view()> local_text_;
  ResultHandler on_result_;
  std::function<void()> on_finished_;
  std::vector<BatchCamera> cameras_;
  Settings settings_;
  size_t current_ = 0;
  State state_ = State::kIdle;
  bool cancel_requested_ = false;
  bool sent_any_ = false;
};

// a.b.c.d of an address in host byte order.
std::string DottedAddress(uint32_t address);

}  // namespace ardvix::config
