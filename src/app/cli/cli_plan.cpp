#include "app/cli/cli_plan.h"

#include <ctime>
#include <iostream>
#include <map>
#include <sstream>

#include "app/cli/cli_common.h"
#include "app/cli/cli_exchange.h"
#include "config/readdress_batch.h"
#include "config/readdress_csv.h"
#include "config/site_plan.h"
#include "discovery/heard_addresses.h"
#include "platform/host_info.h"
#include "protocol/device_text.h"
#include "site/address_rule.h"
#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/terminal_text.h"

namespace ardvix::app {

namespace {

using config::PlanRow;
using Dotted = std::string;

std::string Planned(const PlanRow& row) {
  if (row.dhcp) return "dhcp";
  return platform::DottedQuad(row.address) + "/" + platform::DottedQuad(row.mask) + " gw " +
         platform::DottedQuad(row.gateway);
}

// The device's settings now, its texts decoded (UTF-8).
std::string Current(const discovery::FoundDevice& d) {
  const auto& r = d.record;
  const auto shown = [](const std::string& bytes) {
    return protocol::DeviceText::FromCp949(bytes).display();
  };
  if (r.bootProto == "dhcp") return r.ipAddress + " (dhcp)";
  return r.ipAddress + "/" + shown(r.subnetMask) + " gw " + shown(r.gateway);
}

bool AlreadyRight(const PlanRow& row, const discovery::FoundDevice& d) {
  const auto& r = d.record;
  if (row.dhcp) return r.bootProto == "dhcp";
  return r.bootProto == "static" && r.ipAddress == platform::DottedQuad(row.address) &&
         r.subnetMask == platform::DottedQuad(row.mask) &&
         r.gateway == platform::DottedQuad(row.gateway);
}

// One row of the plan against the segment.
struct Checked {
  const PlanRow* row = nullptr;
  const discovery::FoundDevice* device = nullptr;  // null: not on the segment
  std::vector<std::string> problems;               // each stops this row
  bool already_right = false;
};

struct CheckResult {
  std::vector<Checked> rows;
  std::vector<const discovery::FoundDevice*> unplanned;  // on the segment, not in the plan
  size_t problems = 0;
};

CheckResult Check(CliContext& c, const config::SitePlan& plan,
                  const discovery::FinderResult& found) {
  CheckResult result;
  std::map<std::string, const discovery::FoundDevice*> by_mac;
  std::map<std::string, const discovery::FoundDevice*> by_address;
  for (const auto& d : found.devices) {
    if (const auto mac = config::NormalizeMac(d.record.macAddress)) by_mac[*mac] = &d;
    by_address[d.record.ipAddress] = &d;
    for (const std::string& other : d.also_at) by_address.emplace(other, &d);
  }
  std::map<uint32_t, const PlanRow*> first_with_address;
  std::map<std::string, const PlanRow*> first_with_mac;
  for (const PlanRow& row : plan.rows) {
    Checked checked{&row, nullptr, {}, false};
    if (const auto it = by_mac.find(row.mac); it != by_mac.end()) checked.device = it->second;
    if (checked.device == nullptr) checked.problems.push_back("not on the segment");
    if (checked.device != nullptr && !checked.device->also_at.empty()) {
      std::vector<std::string> all{checked.device->record.ipAddress};
      all.insert(all.end(), checked.device->also_at.begin(), checked.device->also_at.end());
      checked.problems.push_back(discovery::CloneProblem(all));
    }
    if (const auto [it, fresh] = first_with_mac.emplace(row.mac, &row); !fresh) {
      checked.problems.push_back("MAC also planned on line " + std::to_string(it->second->line));
    }
    if (!row.dhcp) {
      if (const auto [it, fresh] = first_with_address.emplace(row.address, &row); !fresh) {
        checked.problems.push_back("address also planned for " + it->second->mac + " (line " +
                                   std::to_string(it->second->line) + ")");
      }
      if (const auto refusal = site::StaticSettingsRefusal(row.address, row.mask, row.gateway)) {
        checked.problems.push_back(*refusal);
      }
      // Another device of the segment answers on it now (and is not moved away by the plan).
      const auto holder = by_address.find(platform::DottedQuad(row.address));
      if (holder != by_address.end() &&
          config::NormalizeMac(holder->second->record.macAddress) != row.mac) {
        checked.problems.push_back(
            "held by " +
            protocol::DeviceText::FromCp949(holder->second->record.macAddress).display());
      }
    }
    if (checked.device != nullptr && checked.problems.empty())
      checked.already_right = AlreadyRight(row, *checked.device);
    result.rows.push_back(std::move(checked));
  }
  // The addresses to hand out: a host that is not a listed device may hold one.
  std::map<int, std::vector<size_t>> to_probe;  // by interface, indexes into result.rows
  for (size_t i = 0; i < result.rows.size(); ++i) {
    const Checked& checked = result.rows[i];
    if (!checked.problems.empty() || checked.already_right || checked.row->dhcp) continue;
    if (by_address.count(platform::DottedQuad(checked.row->address))) continue;
    to_probe[checked.device->interface_index].push_back(i);
  }
  for (const auto& [interface_index, indexes] : to_probe) {
    std::vector<uint32_t> addresses;
    for (size_t i : indexes) addresses.push_back(result.rows[i].row->address);
    const auto verdicts = ProbeAddresses(c, addresses, interface_index);
    for (size_t k = 0; k < indexes.size(); ++k) {
      if (verdicts[k] == nettools::ProbeVerdict::kInUse) {
        result.rows[indexes[k]].problems.push_back("a host answers on it");
      } else if (verdicts[k] == nettools::ProbeVerdict::kNotProbed) {
        result.rows[indexes[k]].problems.push_back("could not be probed");
      }
    }
  }
  for (const auto& d : found.devices) {
    const auto mac = config::NormalizeMac(d.record.macAddress);
    if (!mac || !first_with_mac.count(*mac)) result.unplanned.push_back(&d);
  }
  for (const Checked& checked : result.rows) result.problems += checked.problems.size();
  result.problems += result.unplanned.size();
  return result;
}

// Each line holds texts of devices and of the plan file: rendered as terminal text, each
// stays one line that commands nothing.
void PrintCheck(std::ostream& out, const CheckResult& result) {
  for (const Checked& checked : result.rows) {
    std::string line = "line " + std::to_string(checked.row->line) + " " + checked.row->mac;
    if (!checked.row->name.empty()) line += " (" + checked.row->name + ")";
    line += ": " + (checked.device ? Current(*checked.device) : "-") + " -> " +
            Planned(*checked.row) + ": ";
    if (!checked.problems.empty()) {
      for (size_t i = 0; i < checked.problems.size(); ++i)
        line += (i ? "; " : "problem: ") + checked.problems[i];
    } else {
      line += checked.already_right ? "already right" : "will change";
    }
    out << site::TerminalText(line) << "\n";
  }
  for (const auto* d : result.unplanned) {
    out << site::TerminalText("not in the plan: " +
                              protocol::DeviceText::FromCp949(d->record.macAddress).display() +
                              " at " + Current(*d))
        << "\n";
  }
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  // One thread: the C library's one static result is not shared.
  const std::tm* tm = std::localtime(&t);
  char text[32] = "";
  if (tm != nullptr) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", tm);
  return text;
}

struct ReportRow {
  std::string mac, name, old_settings, new_settings, result, verified, time;
};

std::string ReportCsv(const std::vector<ReportRow>& rows) {
  std::string out = "MAC,name,old settings,new settings,result,verified,time\r\n";
  for (const auto& r : rows) {
    // The name is the plan file's text; the other cells start with this program's texts.
    out += site::CsvField(r.mac) + "," + site::CsvTextField(r.name) + "," +
           site::CsvField(r.old_settings) + "," + site::CsvField(r.new_settings) + "," +
           site::CsvField(r.result) + "," + r.verified + "," + r.time + "\r\n";
  }
  return out;
}

std::string ReportJson(const std::vector<ReportRow>& rows) {
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    using site::JsonString;
    out += std::string(i ? ",\n  " : "\n  ") + "{\"mac\": " + JsonString(r.mac) +
           ", \"name\": " + JsonString(r.name) + ", \"old\": " + JsonString(r.old_settings) +
           ", \"new\": " + JsonString(r.new_settings) + ", \"result\": " + JsonString(r.result) +
           ", \"verified\": " + (r.verified == "yes" ? "true" : "false") +
           ", \"time\": " + JsonString(r.time) + "}";
  }
  return out + (rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace

int RunPlan(CliContext& c, const std::vector<std::string>& args) {
  const auto o =
      ParseOptions(args, 1, {"--password-file", "--report", "--interface"}, {"--help"}, *c.err);
  if (!o) {
    *c.err << "Try 'ardvix plan --help'.\n";
    return kExitUsage;
  }
  if (o->Has("--help")) {
    *c.out << kPlanHelp;
    return kExitOk;
  }
  if (o->words.size() != 2 || (o->words[0] != "check" && o->words[0] != "apply")) {
    *c.err << "ardvix plan: check or apply and a plan file are needed\nTry 'ardvix plan --help'.\n";
    return kExitUsage;
  }
  const bool apply = o->words[0] == "apply";
  const std::string path = o->words[1];
  const auto reports = o->GetAll("--report");
  for (const auto& report : reports) {
    const bool csv = report.size() > 4 && report.compare(report.size() - 4, 4, ".csv") == 0;
    const bool json = report.size() > 5 && report.compare(report.size() - 5, 5, ".json") == 0;
    if (!csv && !json) {
      *c.err << "ardvix plan: a report is a .csv or a .json file: " << report << "\n";
      return kExitUsage;
    }
  }
  const auto text = ReadWholeFile(c, path, config::kMaxPlanBytes);
  if (!text) return kExitUsage;
  auto parsed = config::ParseSitePlan(*text);
  if (const auto* error = std::get_if<config::PlanError>(&parsed)) {
    *c.err << path << ":" << error->line << ": " << error->message << "\n";
    return kExitUsage;
  }
  const config::SitePlan& plan = std::get<config::SitePlan>(parsed);
  const std::string interface_name = o->Get("--interface").value_or("");
  const std::optional<int> only = OnlyInterface(c, interface_name);
  if (!only) return kExitUsage;
  std::optional<std::string> password;
  if (apply) {
    password = ReadPassword(c, o->Get("--password-file"));
    if (!password) return kExitUsage;
  }
  const auto local_text = LocalText(c, interface_name);
  if (!local_text) {
    *c.err << kNoNetwork << "\n";
    return kExitNotFound;
  }

  const discovery::FinderResult found = Discover(c, *local_text, *only);
  const CheckResult checked = Check(c, plan, found);
  PrintCheck(*c.out, checked);
  if (!apply) {
    *c.out << plan.rows.size() << " planned, " << found.devices.size() << " on the segment, "
           << checked.problems << " problems\n";
    return checked.problems == 0 ? kExitOk : kExitNotFound;
  }

  std::vector<exchange::Operation> operations;
  std::vector<size_t> row_of;  // checked row of each operation
  bool needs_password = false;
  for (size_t i = 0; i < checked.rows.size(); ++i) {
    const Checked& row = checked.rows[i];
    if (!row.problems.empty() || row.already_right) continue;
    exchange::Request request = exchange::DhcpSettings{};
    if (!row.row->dhcp) {
      request = exchange::StaticSettings{row.row->address, row.row->gateway, row.row->mask};
    }
    // The addresses were probed with the check: the changes need no probe of their own.
    operations.push_back(OperationFor(*row.device, *password, request, *local_text, false));
    needs_password |= operations.back().confirm_password;
    row_of.push_back(i);
  }
  // An empty password (empty standard input in a script) would be tried on every camera.
  if (needs_password && password->empty()) {
    *c.err << "ardvix plan: no password was given (an empty line or empty input); nothing was "
              "sent\n";
    return kExitUsage;
  }
  std::vector<std::string> results(checked.rows.size()), result_times(checked.rows.size());
  RunOperations(
      c, std::move(operations), config::ReaddressBatch::kParallel,
      [&](size_t op, const exchange::Outcome& outcome) {
        results[row_of[op]] = OutcomeText(outcome);
        result_times[row_of[op]] = Now();
        *c.out << site::TerminalText(checked.rows[row_of[op]].row->mac + ": " + results[row_of[op]])
               << "\n";
      });

  const discovery::FinderResult after = Discover(c, *local_text, *only);
  std::vector<ReportRow> report;
  size_t verified_count = 0, planned = 0;
  for (size_t i = 0; i < checked.rows.size(); ++i) {
    const Checked& row = checked.rows[i];
    ReportRow r{
        row.row->mac, row.row->name, row.device ? Current(*row.device) : "-", Planned(*row.row), "",
        "no",         Now()};
    if (!row.problems.empty()) {
      r.result = "skipped: " + row.problems.front();
    } else if (row.already_right) {
      r.result = "already right";
    } else {
      r.result = results[i];
    }
    if (row.problems.empty()) {
      ++planned;
      for (const auto& d : after.devices) {
        if (config::NormalizeMac(d.record.macAddress) == row.row->mac &&
            AlreadyRight(*row.row, d)) {
          r.verified = "yes";
          ++verified_count;
        }
      }
    }
    report.push_back(std::move(r));
  }
  for (const auto& file : reports) {
    const bool json = file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0;
    const std::string error =
        config::WriteTextFile(file, json ? ReportJson(report) : ReportCsv(report));
    if (!error.empty()) {
      *c.err << "ardvix plan: the report could not be written to " << file << ": " << error << "\n";
    }
  }
  *c.out << verified_count << " of " << planned << " planned devices verified with their planned "
         << "settings; " << checked.problems << " problems\n";
  return verified_count == planned && checked.problems == 0 ? kExitOk : kExitNotFound;
}

}  // namespace ardvix::app
