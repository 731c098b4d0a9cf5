// The devices `ardvix find` prints: one line each, as an aligned table, RFC 4180 CSV with
// a header row, or one JSON array. Device texts are the device's CP949 bytes (an ONVIF-only
// device's name: UTF-8), shown decoded through the renderers of site/: the table as
// terminal text (controls escaped, one line per device), the CSV with formula-looking cells
// made inert, the JSON with the ID's bytes in hex (id_hex) and, beside any other field whose
// bytes did not decode cleanly, "<field>_hex".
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

}  // namespace ardvix::app
