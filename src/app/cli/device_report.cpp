#include "app/cli/device_report.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "discovery/found_by.h"
#include "discovery/mac_vendor.h"
#include "platform/text_codec.h"

namespace ardvix::app {

namespace {

constexpr size_t kColumns = 11;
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

std::array<std::string, kColumns> Cells(const ReportedDevice& d) {
  const protocol::DeviceRecord& r = d.found.record;
  const auto shown = [](const std::string& bytes) { return platform::Cp949ToUtf8(bytes); };
  // An ONVIF-only device's texts come from its XML, already UTF-8.
  const bool onvif_only = d.found.found_by == discovery::kFoundByOnvif;
  return {shown(r.ipAddress),
          shown(r.macAddress),
          shown(r.gateway),
          shown(r.subnetMask),
          shown(r.bootProto),
          onvif_only ? r.id : shown(r.id),
          shown(r.webPort),
          d.interface_name,
          discovery::InstalledVendors().Lookup(r.macAddress),
          discovery::FoundByText(d.found.found_by),
          AlsoAt(d.found.also_at)};
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (const unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// Display columns of a UTF-8 text: Hangul and other wide letters take two.
size_t Width(const std::string& utf8) {
  size_t width = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += length == 3 ? 2 : 1;
    i += length;
  }
  return width;
}

}  // namespace

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const unsigned char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

std::string FormatDevices(const std::vector<ReportedDevice>& devices, ReportFormat format) {
  std::string out;
  if (format == ReportFormat::kJson) {
    out = "[";
    for (size_t i = 0; i < devices.size(); ++i) {
      const auto cells = Cells(devices[i]);
      out += i == 0 ? "\n  {" : ",\n  {";
      // The columns before id_hex keep their order; those added since follow it.
      for (size_t c = 0; c < kHeaders.size(); ++c) {
        if (c == kFirstLaterColumn) {
          out += ", \"id_hex\": " + JsonString(Hex(devices[i].found.record.id));
        }
        out += (c == 0 ? "" : ", ") + JsonString(kHeaders[c]) + ": " + JsonString(cells[c]);
      }
      out += "}";
    }
    return out + (devices.empty() ? "]\n" : "\n]\n");
  }
  if (format == ReportFormat::kCsv) {
    for (size_t c = 0; c < kHeaders.size(); ++c)
      out += (c == 0 ? "" : ",") + std::string(kHeaders[c]);
    out += "\r\n";
    for (const auto& d : devices) {
      const auto cells = Cells(d);
      for (size_t c = 0; c < cells.size(); ++c) out += (c == 0 ? "" : ",") + CsvField(cells[c]);
      out += "\r\n";
    }
    return out;
  }
  std::array<size_t, kColumns> widths{};
  for (size_t c = 0; c < kHeaders.size(); ++c) widths[c] = Width(kHeaders[c]);
  std::vector<std::array<std::string, kColumns>> rows;
  for (const auto& d : devices) {
    rows.push_back(Cells(d));
    for (size_t c = 0; c < widths.size(); ++c)
      widths[c] = std::max(widths[c], Width(rows.back()[c]));
  }
  const auto line = [&](const std::array<std::string, kColumns>& cells) {
    std::string text;
    for (size_t c = 0; c < cells.size(); ++c) {
      text += cells[c];
      if (c + 1 < cells.size()) text += std::string(widths[c] - Width(cells[c]) + 2, ' ');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\n";
  };
  std::array<std::string, kColumns> header;
  std::copy(kHeaders.begin(), kHeaders.end(), header.begin());
  out += line(header);
  for (const auto& row : rows) out += line(row);
  return out;
}

}  // namespace ardvix::app
