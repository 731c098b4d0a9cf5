// The camera-by-camera part of a batch re-addressing, on the exchange engine: each camera
// with a planned address is one operation (password confirmation, then "ipaddrset" with its
// planned address, and its answer), several under way at a time, each answer matched to
// its camera by the address it comes from. Every camera ends with one result; a camera
// without a planned address gets nothing sent. Cancel lets the cameras under way finish
// and marks the rest. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_engine.h"
#include "platform/timer_service.h"
#include "platform/udp_socket.h"

namespace ardvix::site {

inline constexpr const char* kResultChanged = "Changed";
inline constexpr const char* kResultPasswordRefused = "Password refused";
inline constexpr const char* kResultOccupied = "Occupied, skipped";
inline constexpr const char* kResultNoAnswer = "No answer";
inline constexpr const char* kResultUnconfirmed = "Sent, not confirmed";
inline constexpr const char* kResultCancelled = "Cancelled";

struct BatchCamera {
  std::string mac, id;                        // the device's bytes, as it announced them
  std::string address;                        // where it answers from now
  std::string web_port;                       // "one": the initial state, which takes no password
  int interface_index = 0;                    // the PC's interface it answered on
  uint32_t new_address = 0;                   // 0: none could be planned
  uint32_t mask = 0, gateway = 0;             // 0: the batch's own (Settings)
  bool dhcp = false;                          // switched to DHCP instead (a site plan's row)
  std::string skipped = "Occupied, skipped";  // the result when new_address is 0
};

class ReaddressBatch : private exchange::ExchangeListener {
 public:
  // Cameras changed at the same time: enough that a site's cameras take about one answer's
  // time, few enough that a slow segment is not flooded.
  static constexpr size_t kParallel = 8;

  struct Settings {
    uint32_t mask = 0;
    uint32_t gateway = 0;
    std::string password;  // CP949 bytes
  };
  using ResultHandler = std::function<void(size_t camera, const std::string& result)>;

  ReaddressBatch(platform::UdpSocketFactory& udp, platform::TimerService& timers,
                 std::function<std::string_view()> local_text, ResultHandler on_result,
                 std::function<void()> on_finished, exchange::Timings timings = {});

  // Once per batch. A Cancel before it marks every camera cancelled.
  void Start(std::vector<BatchCamera> cameras, Settings settings);
  void Cancel();
  bool running() const { return running_; }
  // Whether any camera of the batch was sent a request.
  bool sent_any() const { return sent_any_; }

  // The result text of an outcome.
  static std::string ResultText(const exchange::Outcome& outcome);

 private:
  void OnStage(size_t operation, exchange::Stage stage) override;
  void OnResult(size_t operation, const exchange::Outcome& outcome) override;
  void OnFinished() override;

  exchange::ExchangeEngine engine_;
  std::function<std::string_view()> local_text_;
  ResultHandler on_result_;
  std::function<void()> on_finished_;
  std::vector<size_t> camera_of_;  // the camera of each operation
  bool cancel_requested_ = false;
  bool running_ = false;
  bool sent_any_ = false;
};

}  // namespace ardvix::site
