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
//
// "Import plan..." takes a site plan instead of a range: the plan is checked against the
// listed devices as `ardvix plan check` checks it (site/plan_check.h), each camera's result
// cell shows its row's first problem in the same words, and only rows without a problem are
// applied; the planned addresses are probed per interface of the cameras.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discovery/device_finder.h"
#include "nettools/batch_probe.h"
#include "nettools/ping_worker.h"
#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/udp_socket.h"
#include "platform/window.h"
#include "platform/window_timers.h"
#include "site/plan_check.h"
#include "site/readdress_batch.h"
#include "site/readdress_csv.h"
#include "site/site_plan.h"
#include "window/dialog_base.h"
#include "window/settings_check.h"

namespace ardvix::window {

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
  site::ResultsRenderer results_csv;     // the text "Save CSV..." writes
  std::vector<ReaddressCamera> cameras;  // in list order
  // Every device of the list that answered the announcement (the segment a plan is checked
  // against); empty: the cameras alone.
  std::vector<discovery::FoundDevice> segment;
  StaticSettingsCheck settings_check;  // the address rule; required
  // Copies and deadlines of each camera's requests (credential check, then the change).
  exchange::Timings timings;
};

class CReaddressDlg : public DialogBase {
 public:
  explicit CReaddressDlg(ReaddressContext context) : c_(std::move(context)) {}
  int DoModal(platform::Window* parent);

  const std::vector<site::ReaddressResultRow>& results() const { return rows_; }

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
  // The next interface's addresses of the plan to the probe; false when none is left.
  bool ProbeNextSegment();
  std::vector<site::BatchCamera> PlannedCameras();
  // Why an imported plan's row is not given to the camera (the check's first problem, or
  // not in the plan); empty when it may be.
  std::string PlanRefusal(size_t camera) const;
  std::optional<std::string> CheckedPassword();
  void OnProbeDone(const std::vector<nettools::ProbeVerdict>& verdicts);
  void SetResult(size_t camera, const std::string& result);
  void OnBatchFinished();
  void SaveCsv();
  void SetStatus(const std::string& text);
  void EnableInputs(bool enable);

  ReaddressContext c_;
  std::unique_ptr<platform::WindowTimers> timers_;
  std::unique_ptr<site::ReaddressBatch> batch_;
  std::vector<site::ReaddressResultRow> rows_;
  std::vector<uint32_t> sequence_;  // the addresses the plan may use, in order
  std::vector<uint32_t> probed_;    // the addresses sent to the probe
  site::ReaddressBatch::Settings settings_;
  static constexpr size_t kNoPlanRow = static_cast<size_t>(-1);
  site::SitePlan plan_;    // an imported plan
  site::PlanCheck check_;  // the plan against the segment
  std::vector<discovery::FoundDevice> checked_segment_;
  std::vector<size_t> plan_row_of_;  // per camera: its row in plan_, or kNoPlanRow
  std::vector<std::pair<int, std::vector<size_t>>> probes_left_;  // by interface: plan rows
  std::vector<size_t> probing_rows_;                              // the rows being probed
  bool plan_imported_ = false;
  std::string occupied_;  // the addresses found in use, for the status line
  size_t done_ = 0;
  bool probing_ = false;
  bool cancel_requested_ = false;
  bool ran_ = false;
};

}  // namespace ardvix::window
