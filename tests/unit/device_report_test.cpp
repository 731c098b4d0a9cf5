#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "app/cli/device_report.h"
#include "site/site_plan.h"
#include "support/utf8_check.h"

namespace ardvix::app {
namespace {

ReportedDevice Device(const std::string& id_bytes, const std::string& web_port) {
  ReportedDevice d;
  d.found.record = {
      "10.77.1.10", "00:1A:2B:3C:4D:01", "10.77.0.254", "255.255.0.0", "static", id_bytes,
      web_port};
  d.interface_name = "eth0";
  return d;
}

// Device texts come from the network: whatever they hold, the CSV reads back to one cell per
// field (controls shown visible) and the JSON stays one valid string per field.
TEST(DeviceReport, CsvCellsReadBackWhateverTheDeviceSent) {
  const std::vector<ReportedDevice> devices = {Device("a,\"b\"", "one"),
                                               Device("\xB0\xFC\xB8\xAE\xC0\xDA", "8\r\n0")};
  const std::string csv = FormatDevices(devices, ReportFormat::kCsv);
  const auto parsed = site::ParseCsv(csv, 10);
  ASSERT_TRUE(std::holds_alternative<std::vector<site::CsvRecord>>(parsed));
  const auto& records = std::get<std::vector<site::CsvRecord>>(parsed);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fields,
            (std::vector<std::string>{"address", "mac", "gateway", "mask", "boot", "id", "web_port",
                                      "interface", "vendor", "found_by", "also_at"}));
  EXPECT_EQ(records[1].fields[5], "a,\"b\"");
  EXPECT_EQ(records[2].fields[5], "관리자");
  EXPECT_EQ(records[2].fields[6], "8\\x0d\\x0a0");
}

// What hostile devices send reaches no terminal and no spreadsheet as a command: the table
// has one line per device and no control byte, no CSV cell starts a formula, the JSON is
// valid UTF-8 and keeps every ID's bytes.
TEST(DeviceReport, HostileTextsStayOnTheirLineAndCommandNothing) {
  ReportedDevice pair_at_end = Device("adm\xA2\xE8", "80");
  ReportedDevice controls = Device("=\x1b]0;x\x07\r\nA", "+80");
  controls.found.record.gateway = "@1\x1b[2J";
  controls.found.record.subnetMask = "-1\xC2\x9B";
  ReportedDevice onvif;
  onvif.found.record = {"10.77.1.40", "02:00:00:00:00:40",       "",  "",
                        "",           "@\x1b\n\xFF\xE2\x80\xAE", "80"};
  onvif.found.found_by = discovery::kFoundByOnvif;
  const std::vector<ReportedDevice> devices = {pair_at_end, controls, onvif};

  const std::string table = FormatDevices(devices, ReportFormat::kTable);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4) << table;
  for (const char c : table) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (b >= 0x20 && b != 0x7F)) << "control byte " << int{b};
  }
  EXPECT_EQ(table.find("\xC2\x9B"), std::string::npos);
  EXPECT_EQ(table.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_TRUE(testing::IsStrictUtf8(table));

  const auto parsed = site::ParseCsv(FormatDevices(devices, ReportFormat::kCsv), 10);
  ASSERT_TRUE(std::holds_alternative<std::vector<site::CsvRecord>>(parsed));
  const auto& records = std::get<std::vector<site::CsvRecord>>(parsed);
  ASSERT_EQ(records.size(), 4u);
  for (const auto& record : records) {
    for (const auto& cell : record.fields)
      EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos)
          << cell;
  }
  EXPECT_EQ(records[2].fields[5], "'=\\x1b]0;x\\x07\\x0d\\x0aA");  // the text, shown as text

  const std::string json = FormatDevices(devices, ReportFormat::kJson);
  EXPECT_TRUE(testing::IsStrictUtf8(json));
  EXPECT_NE(json.find("\"id_hex\": \"61646da2e8\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"id_hex\": \"401b0affe280ae\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"id\": \"@\\u001b\\n\xEF\xBF\xBD\\u202e\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"gateway\": \"@1\\u001b[2J\""), std::string::npos) << json;
  EXPECT_EQ(json.find("gateway_hex"), std::string::npos) << "decoded cleanly: no hex";
}

TEST(DeviceReport, JsonEscapesAndGivesTheIdBytes) {
  const std::string json = FormatDevices({Device("x\"\\\x01", "80")}, ReportFormat::kJson);
  EXPECT_NE(json.find("\"id\": \"x\\\"\\\\\\u0001\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"id_hex\": \"78225c01\""), std::string::npos) << json;
  EXPECT_EQ(FormatDevices({}, ReportFormat::kJson), "[]\n");
}

// The columns added since (vendor, how it was found, the other addresses of its MAC) come
// last, after every earlier one (in JSON after id_hex); an ONVIF device's name is UTF-8 from
// its XML and is shown as it is.
TEST(DeviceReport, LaterColumnsFollowTheEarlierOnes) {
  ReportedDevice onvif;
  onvif.found.record.ipAddress = "10.77.1.40";
  onvif.found.record.macAddress = "02:00:00:00:00:40";
  onvif.found.record.id = "T\xC3\xBCr (NV-9)";  // "Tür (NV-9)"
  onvif.found.record.webPort = "8080";
  onvif.found.found_by = discovery::kFoundByOnvif;
  ReportedDevice both = Device("admin", "80");
  both.found.found_by = discovery::kFoundByAnnouncement | discovery::kFoundByOnvif;
  both.found.also_at = {"10.77.1.11", "10.77.1.12"};  // two more devices with its MAC
  const auto parsed =
      site::ParseCsv(FormatDevices({onvif, both, Device("cam", "80")}, ReportFormat::kCsv), 10);
  ASSERT_TRUE(std::holds_alternative<std::vector<site::CsvRecord>>(parsed));
  const auto& records = std::get<std::vector<site::CsvRecord>>(parsed);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"10.77.1.40", "02:00:00:00:00:40", "", "",
                                                         "", "T\xC3\xBCr (NV-9)", "8080", "",
                                                         "Locally administered", "ONVIF", ""}));
  EXPECT_EQ(records[2].fields[9], "both");
  EXPECT_EQ(records[2].fields[10], "10.77.1.11,10.77.1.12");
  EXPECT_EQ(records[3].fields[9], "announcement");
  EXPECT_EQ(records[3].fields[10], "");
  EXPECT_NE(FormatDevices({both}, ReportFormat::kJson)
                .find("\"found_by\": \"both\", \"also_at\": \"10.77.1.11,10.77.1.12\"}"),
            std::string::npos);

  const std::string json = FormatDevices({onvif}, ReportFormat::kJson);
  const size_t id_hex = json.find("\"id_hex\"");
  const size_t interface = json.find("\"interface\"");
  const size_t vendor = json.find("\"vendor\": \"Locally administered\"");
  const size_t found_by = json.find("\"found_by\": \"ONVIF\"");
  ASSERT_NE(vendor, std::string::npos) << json;
  ASSERT_NE(found_by, std::string::npos) << json;
  EXPECT_LT(interface, id_hex);
  EXPECT_LT(id_hex, vendor);
  EXPECT_LT(vendor, found_by);
}

// Columns on a terminal: a Hangul syllable (three bytes of UTF-8) takes two.
size_t Columns(const std::string& utf8) {
  size_t columns = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) != 0x80) columns += (c & 0xF0) == 0xE0 ? 2 : 1;
  }
  return columns;
}

TEST(DeviceReport, TableColumnsLineUpWithWideLetters) {
  const std::string table = FormatDevices(
      {Device("\xB0\xFC\xB8\xAE\xC0\xDA", "80"), Device("admin", "8080")}, ReportFormat::kTable);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(table.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u);
  const auto column_of = [](const std::string& line, const std::string& cell) {
    return Columns(line.substr(0, line.find(cell)));
  };
  EXPECT_EQ(column_of(lines[1], " 80 "), column_of(lines[0], " web_port"));
  EXPECT_EQ(column_of(lines[2], " 8080"), column_of(lines[0], " web_port"));
}

}  // namespace
}  // namespace ardvix::app
