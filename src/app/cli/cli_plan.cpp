#include "app/cli/cli_plan.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>

#include "app/cli/cli_common.h"
#include "app/cli/cli_exchange.h"
#include "platform/host_info.h"
#include "protocol/device_text.h"
#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/plan_check.h"
#include "site/readdress_batch.h"
#include "site/readdress_csv.h"
#include "site/site_plan.h"
#include "site/terminal_text.h"

namespace ardvix::app {

namespace {

using site::PlanRow;

// The planned addresses of these plan rows, probed together on the segment of one interface.
std::vector<nettools::ProbeVerdict> ProbePlanned(CliContext& c, const site::SitePlan& plan,
                                                 const std::vector<size_t>& rows,
                                                 int interface_index) {
  std::vector<uint32_t> addresses;
  for (size_t i : rows) addresses.push_back(plan.rows[i].address);
  return ProbeAddresses(c, addresses, interface_index);
}

// The check, its probes run on the segment: the addresses a host might hold, probed
// together per interface.
site::PlanCheck Check(CliContext& c, const site::SitePlan& plan,
                      const discovery::FinderResult& found) {
  site::PlanCheck check = site::CheckPlan(plan, found.devices);
  for (const auto& [interface_index, rows] : check.to_probe)
    site::TakeVerdicts(check, rows, ProbePlanned(c, plan, rows, interface_index));
  return check;
}

// A path of the command line's UTF-8 text, on every system.
std::filesystem::path Utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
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
  for (const auto& report : reports) {
    std::error_code error;
    if (std::filesystem::equivalent(Utf8Path(report), Utf8Path(path), error)) {
      *c.err << "ardvix plan: the report " << report << " is the plan itself; nothing was sent\n";
      return kExitUsage;
    }
  }
  const auto text = ReadWholeFile(c, path, site::kMaxPlanBytes);
  if (!text) return kExitUsage;
  auto parsed = site::ParseSitePlan(*text);
  if (const auto* error = std::get_if<site::PlanError>(&parsed)) {
    *c.err << path << ":" << error->line << ": " << error->message << "\n";
    return kExitUsage;
  }
  const site::SitePlan& plan = std::get<site::SitePlan>(parsed);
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
  const site::PlanCheck checked = Check(c, plan, found);
  // The lines hold texts of devices and of the plan file: rendered as terminal text, each
  // stays one line that commands nothing.
  for (const std::string& line : site::PlanCheckLines(plan, found.devices, checked))
    *c.out << site::TerminalText(line) << "\n";
  const size_t problems = checked.ProblemCount();
  if (!apply) {
    *c.out << plan.rows.size() << " planned, " << found.devices.size() << " on the segment, "
           << problems << " problems\n";
    return problems == 0 ? kExitOk : kExitNotFound;
  }

  std::vector<exchange::Operation> operations;
  std::vector<size_t> row_of;  // checked row of each operation
  bool needs_password = false;
  for (size_t i = 0; i < checked.rows.size(); ++i) {
    const site::CheckedRow& row = checked.rows[i];
    const PlanRow& planned_row = plan.rows[i];
    if (!row.problems.empty() || row.already_right) continue;
    exchange::Request request = exchange::DhcpSettings{};
    if (!planned_row.dhcp) {
      request =
          exchange::StaticSettings{planned_row.address, planned_row.gateway, planned_row.mask};
    }
    // The addresses were probed with the check: the changes need no probe of their own.
    operations.push_back(
        OperationFor(found.devices[row.device], *password, request, *local_text, false));
    needs_password |= operations.back().confirm_password;
    row_of.push_back(i);
  }
  // An empty password (empty standard input in a script) would be tried on every camera.
  if (needs_password && password->empty()) {
    *c.err << "ardvix plan: no password was given (an empty line or empty input); nothing was "
              "sent\n";
    return kExitUsage;
  }
  // The report is written whatever happens from here on: a Ctrl-C lets the changes under way
  // end and starts no more.
  if (c.note_interrupts) c.note_interrupts();
  const std::string checked_at = Now();
  std::vector<std::string> results(checked.rows.size()), result_times(checked.rows.size());
  RunOperations(
      c, std::move(operations), site::ReaddressBatch::kParallel,
      [&](size_t op, const exchange::Outcome& outcome) {
        results[row_of[op]] = OutcomeText(outcome);
        result_times[row_of[op]] = Now();
        *c.out << site::TerminalText(plan.rows[row_of[op]].mac + ": " + results[row_of[op]])
               << "\n";
      },
      true);
  const bool interrupted = c.interrupted && c.interrupted();

  // Verified: the camera is announced again with its planned settings and, with a static
  // address, a host answers the probe's echo at that address. An interrupted run is not
  // verified: the operator asked to stop.
  std::vector<bool> verified(checked.rows.size(), false);
  if (!interrupted) {
    const discovery::FinderResult after = Discover(c, *local_text, *only);
    std::map<int, std::vector<size_t>> to_ping;  // by interface, indexes into checked.rows
    for (size_t i = 0; i < checked.rows.size(); ++i) {
      const site::CheckedRow& row = checked.rows[i];
      if (!row.problems.empty()) continue;
      for (const auto& d : after.devices) {
        if (site::NormalizeMac(d.record.macAddress) == plan.rows[i].mac &&
            site::AlreadyRight(plan.rows[i], d.record))
          verified[i] = true;
      }
      if (verified[i] && !plan.rows[i].dhcp)
        to_ping[found.devices[row.device].interface_index].push_back(i);
    }
    for (const auto& [interface_index, indexes] : to_ping) {
      const auto verdicts = ProbePlanned(c, plan, indexes, interface_index);
      for (size_t k = 0; k < indexes.size(); ++k)
        verified[indexes[k]] = verdicts[k] == nettools::ProbeVerdict::kInUse;
    }
  }

  std::vector<ReportRow> report;
  size_t verified_count = 0, planned = 0;
  for (size_t i = 0; i < checked.rows.size(); ++i) {
    const site::CheckedRow& row = checked.rows[i];
    ReportRow r{plan.rows[i].mac,
                plan.rows[i].name,
                row.device == site::kNotOnTheSegment
                    ? "-"
                    : site::CurrentSettings(found.devices[row.device].record),
                site::PlannedSettings(plan.rows[i]),
                "",
                verified[i] ? "yes" : "no",
                checked_at};
    if (!row.problems.empty()) {
      r.result = "skipped: " + row.problems.front();
    } else if (row.already_right) {
      r.result = "already right";
    } else {
      r.result = results[i].empty() ? "not started" : results[i];
      if (!result_times[i].empty()) r.time = result_times[i];
    }
    if (row.problems.empty()) ++planned;
    verified_count += verified[i];
    report.push_back(std::move(r));
  }
  // Devices of the segment that the plan does not name: handed over as they were found.
  for (const size_t d : checked.unplanned) {
    const protocol::DeviceRecord& record = found.devices[d].record;
    report.push_back({protocol::DeviceText::FromCp949(record.macAddress).display(), "",
                      site::CurrentSettings(record), "-", "not in the plan", "no", checked_at});
  }
  bool written = true;
  for (const auto& file : reports) {
    const bool json = file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0;
    const std::string error =
        site::WriteTextFile(file, json ? ReportJson(report) : ReportCsv(report));
    if (!error.empty()) {
      *c.err << "ardvix plan: the report could not be written to " << file << ": " << error << "\n";
      written = false;
    }
  }
  if (interrupted) {
    *c.out << "interrupted: the changes under way ended, no more were started; "
           << std::count(results.begin(), results.end(), "cancelled") << " not started\n";
    return kExitInterrupted;
  }
  *c.out << verified_count << " of " << planned << " planned devices verified with their planned "
         << "settings; " << problems << " problems\n";
  return verified_count == planned && problems == 0 && written ? kExitOk : kExitNotFound;
}

}  // namespace ardvix::app
