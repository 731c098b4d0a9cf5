// A site plan against the segment as found: for each row, the problems that keep it from
// being applied (each a short text, the same wherever it is shown), whether it is already
// right, and the devices of the segment that the plan does not name. The window's Import
// plan and `ardvix plan` both check here.
//
// The check itself sends nothing: the addresses a host might hold are listed per interface
// (to_probe) for the caller to probe, and the verdicts come back through TakeVerdicts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "discovery/device_finder.h"
#include "nettools/batch_probe.h"
#include "protocol/device_record.h"
#include "site/site_plan.h"

namespace ardvix::site {

inline constexpr size_t kNotOnTheSegment = static_cast<size_t>(-1);

struct CheckedRow {
  size_t device = kNotOnTheSegment;   // index into the segment's devices
  std::vector<std::string> problems;  // each keeps the row from being applied
  bool already_right = false;
};

struct PlanCheck {
  std::vector<CheckedRow> rows;   // one per plan row, in the plan's order
  std::vector<size_t> unplanned;  // devices of the segment the plan does not name
  // Rows whose new address no listed device holds, by the PC's interface of the device:
  // a host that is not a listed device may hold it.
  std::map<int, std::vector<size_t>> to_probe;

  // Every problem of the rows, and each unplanned device.
  size_t ProblemCount() const;
};

PlanCheck CheckPlan(const SitePlan& plan, const std::vector<discovery::FoundDevice>& segment);

// The probe's verdicts for to_probe[interface_index], in its order.
void TakeVerdicts(PlanCheck& check, const std::vector<size_t>& rows,
                  const std::vector<nettools::ProbeVerdict>& verdicts);

// Whether the device already has the row's settings.
bool AlreadyRight(const PlanRow& row, const protocol::DeviceRecord& record);
// "10.77.2.10/255.255.0.0 gw 10.77.0.254" or "dhcp".
std::string PlannedSettings(const PlanRow& row);
// The device's settings now, its texts decoded (UTF-8).
std::string CurrentSettings(const protocol::DeviceRecord& record);

// The check as lines of text (UTF-8, still holding the plan's and the devices' texts as
// they are: a terminal or a window renders them): one per plan row, then one per unplanned
// device.
std::vector<std::string> PlanCheckLines(const SitePlan& plan,
                                        const std::vector<discovery::FoundDevice>& segment,
                                        const PlanCheck& check);

}  // namespace ardvix::site
