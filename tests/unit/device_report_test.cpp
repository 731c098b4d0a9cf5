#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/cli/device_report.h"
#include "config/site_plan.h"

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

// Device texts come from the network: whatever they hold, the CSV reads back to the same
// cells and the JSON stays one valid string per field.
TEST(DeviceReport, CsvCellsReadBackWhateverTheDeviceSent) {
  const std::vector<ReportedDevice> devices = {Device("a,\"b\"", "one"),
                                               Device("\xB0\xFC\xB8\xAE\xC0\xDA", "8\r\n0")};
  const std::string csv = FormatDevices(devices, ReportFormat::kCsv);
  const auto parsed = config::ParseCsv(csv, 10);
  ASSERT_TRUE(std::holds_alternative<std::vector<config::CsvRecord>>(parsed));
  const auto& records = std::get<std::vector<config::CsvRecord>>(parsed);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fields, (std::vector<std::string>{"address", "mac", "gateway", "mask",
                                                         "boot", "id", "web_port", "interface"}));
  EXPECT_EQ(records[1].fields[5], "a,\"b\"");
  EXPECT_EQ(records[2].fields[5], "관리자");
  EXPECT_EQ(records[2].fields[6], "8\r\n0");
}

TEST(DeviceReport, JsonEscapesAndGivesTheIdBytes) {
  const std::string json = FormatDevices({Device("x\"\\\x01", "80")}, ReportFormat::kJson);
  EXPECT_NE(json.find("\"id\": \"x\\\"\\\\\\u0001\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"id_hex\": \"78225c01\""), std::string::npos) << json;
  EXPECT_EQ(FormatDevices({}, ReportFormat::kJson), "[]\n");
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
