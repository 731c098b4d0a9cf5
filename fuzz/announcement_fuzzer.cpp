// An announcement of any bytes, from the datagram to every way out: ParseAnnouncement, the
// real CP949 codec (DeviceText), and every renderer its texts reach — find's table, CSV and
// JSON, a terminal line, a CSV cell, a JSON member, and the cam.lst line. Each output must
// keep its renderer's promise (text_checks.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/cli/device_report.h"
#include "protocol/answer_datagram.h"
#include "protocol/device_text.h"
#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/terminal_text.h"
#include "text_checks.h"
#include "window/saved_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ardvix;
  const protocol::DeviceRecord record =
      protocol::ParseAnnouncement(std::span<const uint8_t>(data, size), "10.77.1.10");
  for (const std::string& cell : record.Cells()) {
    const auto text = protocol::DeviceText::FromCp949(cell);
    fuzz::Require(text.raw() == cell);
    fuzz::Require(testing::IsStrictUtf8(text.display()));
    fuzz::CheckTerminalText(site::TerminalText(text.display()));
    fuzz::CheckCsvTextCell(site::CsvTextField(text.display()));
    fuzz::CheckJson(site::JsonTextMember("field", text));
  }
  app::ReportedDevice device;
  device.found.record = record;
  device.interface_name = "eth0";
  const std::vector<app::ReportedDevice> devices = {device, device};
  fuzz::CheckTerminalLines(app::FormatDevices(devices, app::ReportFormat::kTable), 3);
  fuzz::CheckCsv(app::FormatDevices(devices, app::ReportFormat::kCsv), 2, 11);
  fuzz::CheckJson(app::FormatDevices(devices, app::ReportFormat::kJson));

  const std::string line = window::SavedListLine("2011_03", record.Cells());
  fuzz::Require(line.size() == window::kSavedLineBytes &&
                line.find_first_of("\r\n") == window::kSavedRecordBytes);
  return 0;
}
