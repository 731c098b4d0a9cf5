/*
 * Implements `ardvix find`. It parses the options and resolves the interface limit and the local
 * text, then runs discovery with the ONVIF probe. Devices go to c.out in the chosen format, with a
 * count of devices, requests and answers on c.err.
 */
#include "app/cli/cli_find.h"

#include <iostream>

#include "app/cli/cli_common.h"

namespace ardvix::app {

int RunFind(CliContext& c, const std::vector<std::string>& args) {
  const auto options = ParseOptions(args, 1, {"--format", "--interface"}, {"--help"}, *c.err);
  // Any non-option word is a usage error, reported by naming the first one.
  if (!options || !options->words.empty()) {
    if (options) *c.err << "ardvix find: unexpected '" << options->words.front() << "'\n";
    *c.err << "Try 'ardvix find --help'.\n";
    return kExitUsage;
  }
  if (options->Has("--help")) {
    *c.out << kFindHelp;
    return kExitOk;
  }
  const std::string format_name = options->Get("--format").value_or("table");
  ReportFormat format;
  if (format_name == "table") {
    format = ReportFormat::kTable;
  } else if (format_name == "csv") {
    format = ReportFormat::kCsv;
  } else if (format_name == "json") {
    format = ReportFormat::kJson;
  } else {
    *c.err << "ardvix find: unknown format '" << format_name << "' (table, csv or json)\n";
    return kExitUsage;
  }
  const std::string interface_name = options->Get("--interface").value_or("");
  const std::optional<int> only = OnlyInterface(c, interface_name);
  if (!only) return kExitUsage;
  const auto local_text = LocalText(c, interface_name);
  if (!local_text) {
    *c.err << kNoNetwork << "\n";
    return kExitNotFound;
  }
  // Passing true adds the ONVIF probe; it runs only when the context has a neighbour table.
  const discovery::FinderResult result = Discover(c, *local_text, *only, true);
  *c.out << FormatDevices(Reported(c, result), format);
  *c.err << result.devices.size() << " devices (" << result.requests_sent << " requests, "
         << result.answers << " answers)\n";
  // Exit 1 when no device was listed, though discovery itself ran.
  return result.devices.empty() ? kExitNotFound : kExitOk;
}

}  // namespace ardvix::app
