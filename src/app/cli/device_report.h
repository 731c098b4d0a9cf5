// The devices `ardvix find` prints: one line each, as an aligned table, RFC 4180 CSV with
// a header row, or one JSON array. Device texts are the device's CP949 bytes, shown decoded;
// JSON also gives the login ID's bytes in hex.
#pragma once

#include <string>
#include <vector>

#include "discovery/device_finder.h"

namespace ardvix::app {

enum class ReportFormat { kTable, kCsv, kJson };

struct ReportedDevice {
  discovery::FoundDevice found;
  std::string interface_name;  // the PC's interface it answered on ("" when not known)
};

std::string FormatDevices(const std::vector<ReportedDevice>& devices, ReportFormat format);

// A text as a JSON string, quotes included.
std::string JsonString(const std::string& utf8);
// A field of a CSV line, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace ardvix::app
