// "Re-address cameras": several selected cameras moved to consecutive free addresses. The
// operator gives the first address, the mask, the gateway and one password, and presses
// Start. The plan is checked before anything is sent (a range that leaves the subnet is
// refused), every candidate address is probed at once on the cameras' segment, then the
// cameras are changed one after the other (ReaddressBatch). The results table shows each
// camera's old and new address and result; afterwards discovery runs again in the main
// window and the results can be saved as CSV.
//
// Nothing is sent to a camera whose MAC more than one device answers with (every one of them
// would take the change), nor with settings that break the address rule.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/readdress_batch.h"
#include "config/readdress_csv.h"
#include "config/settings_check.h"
#include "config/site_plan.h"
#include "nettools/batch_probe.h"
#include "nettools/ping_worker.h"
#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/udp_socket.h"
#include "platform/window.h"
#include "platform/window_timers.h"
#include "ui/dialog_base.h"

namespace ardvix::config {

// A selected camera as the device list holds it.
struct ReaddressCamera {
  std::string mac, id, address, gateway, netmask, web_port;  // the device's bytes
  int interface_index = 0;  // the PC's interface it answered on (0: not known)
  // The other addresses its MAC answered from: not empty when more than one device has it.
  std::vector<std::string> also_at;
};

struct ReaddressContext {
  platform::UiBackend* ui = nullptr;
  platform::UdpSocketFactory* udp = nullptr;
  platform::CommandInterpreter* shell = nullptr;
  platform::Clock* clock = nullptr;
  nettools::PingJobRunner* pinger = nullptr;
  std::function<std::string_view()> local_text;
  std::function<void()> rediscover;      // lists the devices again, in the main window
  ResultsRenderer results_csv;           // the text "Save CSV..." writes
  std::vector<ReaddressCamera> cameras;  // in list order
  StaticSettingsCheck settings_check;    // the address rule; required
  // Copies and deadlines of each camera's requests (credential check, then the change).
  exchange::Timings timings;
};

class CReaddressDlg : public ui::DialogBase {
 public:
  explicit CReaddressDlg(ReaddressContext context) : c_(std::move(context)) {}
  int DoModal(platform::Window* parent);

  const std::vector<ReaddressResultRow>& results() const { return rows_; }

 protected:
  void OnWindowCreated() override;
  void OnInitDialog() override;
  void OnControlCommand(int control_id) override;
  void OnOK() override { OnStart(); }  // Enter presses Start
  void OnCancel() override;
  void OnTimer(int timer_id) override;
  void OnDestroy() override;

 private:
  void OnStart();
  // "Import plan...": each camera's row of a site plan instead of a range.
  void ImportPlan();
  void StartFromPlan(const std::string& password);
  std::vector<BatchCamera> PlannedCameras(const std::vector<nettools::ProbeVerdict>& verdicts);
  // Why an imported plan's row is not given to the camera; empty when it may be.
  std::string PlanRefusal(size_t camera) const;
  // Whether the camera's planned address is probed before it is given.
  bool PlanProbes(size_t camera) const;
  std::optional<std::string> CheckedPassword();
  void OnProbeDone(const std::vector<nettools::ProbeVerdict>& verdicts);
  void SetResult(size_t camera, const std::string& result);
  void OnBatchFinished();
  void SaveCsv();
  void SetStatus(const std::string& text);
  void EnableInputs(bool enable);

  ReaddressContext c_;
  std::unique_ptr<platform::WindowTimers> timers_;
  std::unique_ptr<ReaddressBatch> batch_;
  std::vector<ReaddressResultRow> rows_;
  std::vector<uint32_t> sequence_;  // the addresses the plan may use, in order
  std::vector<uint32_t> probed_;    // the addresses sent to the probe
  ReaddressBatch::Settings settings_;
  std::vector<std::optional<PlanRow>> planned_;  // per camera, from an imported plan
  bool plan_imported_ = false;
  std::string occupied_;  // the addresses found in use, for the status line
  size_t done_ = 0;
  bool probing_ = false;
  bool cancel_requested_ = false;
  bool ran_ = false;
};

}  // namespace ardvix::config
