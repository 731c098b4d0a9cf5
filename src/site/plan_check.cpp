/*
 * CheckPlan indexes the segment by normalized MAC and by every address a device answers on. It
 * then walks the plan's rows in order, collects their problems and marks which devices the plan
 * names. Rows with no problem, not already right, and with a static address no found device holds
 * go into to_probe, keyed by interface. The caller probes them and hands the verdicts back through
 * TakeVerdicts. PlanCheckLines then renders the rows and the unplanned devices, so it belongs
 * after the verdicts are in.
 */
#include "site/plan_check.h"

#include "discovery/heard_addresses.h"
#include "platform/host_info.h"
#include "protocol/device_text.h"
#include "site/address_rule.h"

namespace ardvix::site {

namespace {

std::string Shown(const std::string& bytes) {
  // Device bytes are decoded as CP949 before display.
  return protocol::DeviceText::FromCp949(bytes).display();
}

}  // namespace

size_t PlanCheck::ProblemCount() const {
  // Each unplanned device counts as one problem.
  size_t count = unplanned.size();
  for (const CheckedRow& row : rows) count += row.problems.size();
  return count;
}

bool AlreadyRight(const PlanRow& row, const protocol::DeviceRecord& r) {
  // A DHCP row is right whenever the device announces DHCP, whatever address it holds.
  if (row.dhcp) return r.AnnouncesDhcp();
  return r.AnnouncesStatic() && r.ipAddress == platform::DottedQuad(row.address) &&
         r.subnetMask == platform::DottedQuad(row.mask) &&
         r.gateway == platform::DottedQuad(row.gateway);
}

std::string PlannedSettings(const PlanRow& row) {
  if (row.dhcp) return "dhcp";
  return platform::DottedQuad(row.address) + "/" + platform::DottedQuad(row.mask) + " gw " +
         platform::DottedQuad(row.gateway);
}

std::string CurrentSettings(const protocol::DeviceRecord& r) {
  if (r.AnnouncesDhcp()) return r.ipAddress + " (dhcp)";
  return r.ipAddress + "/" + Shown(r.subnetMask) + " gw " + Shown(r.gateway);
}

PlanCheck CheckPlan(const SitePlan& plan, const std::vector<discovery::FoundDevice>& segment) {
  PlanCheck check;
  std::map<std::string, size_t> by_mac;
  std::map<std::string, size_t> by_address;
  for (size_t i = 0; i < segment.size(); ++i) {
    const auto& d = segment[i];
    // emplace keeps the first entry for a duplicate key, so a MAC or address shared by two devices
    // maps to the lower index. A device whose MAC does not normalize can never be matched by a row
    // and so stays unplanned.
    if (const auto mac = NormalizeMac(d.record.macAddress)) by_mac.emplace(*mac, i);
    by_address.emplace(d.record.ipAddress, i);
    for (const std::string& other : d.also_at) by_address.emplace(other, i);
  }
  std::map<uint32_t, const PlanRow*> first_with_address;
  std::vector<bool> planned(segment.size(), false);
  for (const PlanRow& row : plan.rows) {
    CheckedRow checked;
    // The lookup only matches when row.mac is in the form NormalizeMac produces.
    if (const auto it = by_mac.find(row.mac); it != by_mac.end()) {
      checked.device = it->second;
      planned[it->second] = true;
    }
    const discovery::FoundDevice* device =
        checked.device == kNotOnTheSegment ? nullptr : &segment[checked.device];
    if (device == nullptr) checked.problems.push_back("not on the segment");
    // A device heard at more than one address gets one problem naming all of its addresses, its
    // main address first.
    if (device != nullptr && !device->also_at.empty()) {
      std::vector<std::string> all{device->record.ipAddress};
      all.insert(all.end(), device->also_at.begin(), device->also_at.end());
      checked.problems.push_back(discovery::CloneProblem(all));
    }
    if (!row.dhcp) {
      // The first row with an address keeps it; each later row with the same address gets a
      // problem naming the first row's MAC and line.
      if (const auto [it, fresh] = first_with_address.emplace(row.address, &row); !fresh) {
        checked.problems.push_back("address also planned for " + it->second->mac + " (line " +
                                   std::to_string(it->second->line) + ")");
      }
      if (const auto refusal = StaticSettingsRefusal(row.address, row.mask, row.gateway))
        checked.problems.push_back(*refusal);
      // Another device of the segment answers on it now (and is not moved away by the plan).
      const auto holder = by_address.find(platform::DottedQuad(row.address));
      // Only a different device counts; if the row's own device already answers on the address,
      // this adds no problem.
      if (holder != by_address.end() &&
          NormalizeMac(segment[holder->second].record.macAddress) != row.mac) {
        checked.problems.push_back("held by " + Shown(segment[holder->second].record.macAddress));
      }
    }
    // A row with any problem is never marked already right.
    if (device != nullptr && checked.problems.empty())
      checked.already_right = AlreadyRight(row, device->record);
    check.rows.push_back(std::move(checked));
  }
  for (size_t i = 0; i < check.rows.size(); ++i) {
    const CheckedRow& checked = check.rows[i];
    const PlanRow& row = plan.rows[i];
    // Rows with problems, rows already right and DHCP rows are not probed.
    if (!checked.problems.empty() || checked.already_right || row.dhcp) continue;
    if (by_address.count(platform::DottedQuad(row.address))) continue;  // its own address
    // checked.device is valid here: a row without a device carries the "not on the segment"
    // problem and was skipped above.
    check.to_probe[segment[checked.device].interface_index].push_back(i);
  }
  for (size_t i = 0; i < segment.size(); ++i) {
    if (!planned[i]) check.unplanned.push_back(i);
  }
  return check;
}

void TakeVerdicts(PlanCheck& check, const std::vector<size_t>& rows,
                  const std::vector<nettools::ProbeVerdict>& verdicts) {
  for (size_t k = 0; k < rows.size(); ++k) {
    // When the verdict list is shorter than rows, the missing rows count as not probed, which is
    // also a problem.
    const auto verdict = k < verdicts.size() ? verdicts[k] : nettools::ProbeVerdict::kNotProbed;
    if (verdict == nettools::ProbeVerdict::kInUse) {
      check.rows[rows[k]].problems.push_back("a host answers on it");
    } else if (verdict == nettools::ProbeVerdict::kNotProbed) {
      check.rows[rows[k]].problems.push_back("could not be probed");
    }
  }
}

std::vector<std::string> PlanCheckLines(const SitePlan& plan,
                                        const std::vector<discovery::FoundDevice>& segment,
                                        const PlanCheck& check) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < check.rows.size(); ++i) {
    const CheckedRow& checked = check.rows[i];
    const PlanRow& row = plan.rows[i];
    std::string line = "line " + std::to_string(row.line) + " " + row.mac;
    if (!row.name.empty()) line += " (" + row.name + ")";
    line += ": " +
            (checked.device == kNotOnTheSegment ? "-"
                                                : CurrentSettings(segment[checked.device].record)) +
            " -> " + PlannedSettings(row) + ": ";
    if (!checked.problems.empty()) {
      // Problems follow a single prefix and are joined with semicolons, for example "problem: not
      // on the segment; address also planned for ...".
      for (size_t p = 0; p < checked.problems.size(); ++p)
        line += (p ? "; " : "problem: ") + checked.problems[p];
    } else {
      line += checked.already_right ? "already right" : "will change";
    }
    lines.push_back(std::move(line));
  }
  // Unplanned devices come after all the plan rows, in segment order.
  for (const size_t i : check.unplanned) {
    lines.push_back("not in the plan: " + Shown(segment[i].record.macAddress) + " at " +
                    CurrentSettings(segment[i].record));
  }
  return lines;
}

}  // namespace ardvix::site
