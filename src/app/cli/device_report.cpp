#include "app/cli/device_report.h"

#include <algorithm>
#include <array>

#include "discovery/found_by.h"
#include "discovery/mac_vendor.h"
#include "protocol/device_text.h"
#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/terminal_text.h"

namespace ardvix::app {

namespace {

constexpr size_t kColumns = 11;
constexpr size_t kIdColumn = 5;
constexpr size_t kFirstLaterColumn = 8;  // vendor; JSON gives id_hex before it
constexpr std::array<const char*, kColumns> kHeaders = {
    "address",  "mac",       "gateway", "mask",     "boot",   "id",
    "web_port", "interface", "vendor",  "found_by", "also_at"};

// The other addresses a MAC answered from, comma-separated; empty for a device of its own.
std::string AlsoAt(const std::vector<std::string>& addresses) {
  std::string text;
  for (const std::string& address : addresses) text += (text.empty() ? "" : ",") + address;
  return text;
}

// Every cell as a text with its bytes: the device's fields as it sent them, the others
// (interface, vendor, how it was found) as texts of this PC.
std::array<protocol::DeviceText, kColumns> Cells(const ReportedDevice& d) {
  const protocol::DeviceRecord& r = d.found.record;
  const auto cp949 = [](const std::string& bytes) {
    return protocol::DeviceText::FromCp949(bytes);
  };
  const auto utf8 = [](const std::string& bytes) { return protocol::DeviceText::FromUtf8(bytes); };
  // An ONVIF-only device's texts come from its XML, meant as UTF-8.
  const bool onvif_only = d.found.found_by == discovery::kFoundByOnvif;
  return {utf8(r.ipAddress),
          cp949(r.macAddress),
          cp949(r.gateway),
          cp949(r.subnetMask),
          cp949(r.bootProto),
          onvif_only ? utf8(r.id) : cp949(r.id),
          cp949(r.webPort),
          utf8(d.interface_name),
          utf8(discovery::InstalledVendors().Lookup(r.macAddress)),
          utf8(discovery::FoundByText(d.found.found_by)),
          utf8(AlsoAt(d.found.also_at))};
}

std::string Json(const std::vector<ReportedDevice>& devices) {
  std::string out = "[";
  for (size_t i = 0; i < devices.size(); ++i) {
    const auto cells = Cells(devices[i]);
    out += i == 0 ? "\n  {" : ",\n  {";
    // The columns before id_hex keep their order; those added since follow it.
    for (size_t c = 0; c < kHeaders.size(); ++c) {
      if (c == kFirstLaterColumn) {
        out += ", \"id_hex\": " + site::JsonString(site::HexBytes(cells[kIdColumn].raw()));
      }
      out += c == 0 ? "" : ", ";
      // The ID's bytes are always given (id_hex): no second copy of them.
      out += c == kIdColumn
                 ? site::JsonString(kHeaders[c]) + ": " + site::JsonString(cells[c].display())
                 : site::JsonTextMember(kHeaders[c], cells[c]);
    }
    out += "}";
  }
  return out + (devices.empty() ? "]\n" : "\n]\n");
}

std::string Csv(const std::vector<ReportedDevice>& devices) {
  std::string out;
  for (size_t c = 0; c < kHeaders.size(); ++c)
    out += (c == 0 ? "" : ",") + std::string(kHeaders[c]);
  out += "\r\n";
  for (const auto& d : devices) {
    const auto cells = Cells(d);
    // Every cell is made formula-inert: none of this program's own ever starts like one.
    for (size_t c = 0; c < cells.size(); ++c)
      out += (c == 0 ? "" : ",") + site::CsvTextField(cells[c].display());
    out += "\r\n";
  }
  return out;
}

std::string Table(const std::vector<ReportedDevice>& devices) {
  using Row = std::array<std::string, kColumns>;
  Row header;
  std::copy(kHeaders.begin(), kHeaders.end(), header.begin());
  std::vector<Row> rows = {header};
  for (const auto& d : devices) {
    const auto cells = Cells(d);
    Row row;
    for (size_t c = 0; c < kColumns; ++c) row[c] = site::TerminalText(cells[c].display());
    rows.push_back(std::move(row));
  }
  std::array<size_t, kColumns> widths{};
  for (const Row& row : rows) {
    for (size_t c = 0; c < kColumns; ++c)
      widths[c] = std::max(widths[c], site::TerminalWidth(row[c]));
  }
  std::string out;
  for (const Row& row : rows) {
    std::string line;
    for (size_t c = 0; c < kColumns; ++c) {
      line += row[c];
      if (c + 1 < kColumns) line += std::string(widths[c] - site::TerminalWidth(row[c]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string FormatDevices(const std::vector<ReportedDevice>& devices, ReportFormat format) {
  switch (format) {
    case ReportFormat::kJson:
      return Json(devices);
    case ReportFormat::kCsv:
      return Csv(devices);
    case ReportFormat::kTable:
      break;
  }
  return Table(devices);
}

}  // namespace ardvix::app
