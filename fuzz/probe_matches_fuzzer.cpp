// A WS-Discovery answer of any bytes: the bounded XML reader and the ProbeMatches reader
// must take it or refuse it with a reason, never crash, hang or grow without bound; what
// they take stays inside the bounds. Each match's name and hardware scopes then go as a
// device's text (percent-decoded bytes kept, display text valid UTF-8) into the ONVIF label
// and through find's table, CSV and JSON, which must keep their renderers' promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "app/cli/device_report.h"
#include "discovery/onvif_probe.h"
#include "discovery/ws_discovery.h"
#include "text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ardvix;
  using namespace ardvix::discovery;
  const auto result = ParseProbeMatches(std::span<const uint8_t>(data, size));
  if (!result.value) {
    fuzz::Require(!result.error.empty());
    return 0;
  }
  if (size > kMaxProbeMatchBytes || result.value->relates_to.empty() ||
      result.value->matches.empty() || result.value->matches.size() > kMaxMatchesPerReply)
    std::abort();
  std::vector<app::ReportedDevice> devices;
  for (const ProbeMatch& m : result.value->matches) {
    OnvifDevice device;
    device.name = ScopeText(m.scopes, "name");
    device.hardware = ScopeText(m.scopes, "hardware");
    fuzz::Require(device.name.raw() == ScopeValue(m.scopes, "name"));
    fuzz::Require(testing::IsStrictUtf8(device.name.display()) &&
                  testing::IsStrictUtf8(device.hardware.display()));
    const protocol::DeviceText label = OnvifLabel(device);
    fuzz::Require(testing::IsStrictUtf8(label.display()));
    if (const auto url = XAddrOfSender(m.xaddrs, 0x0A000001); url)
      fuzz::Require(XAddrHost(*url) == 0x0A000001u);
    for (const auto& url : m.xaddrs) (void)XAddrPort(url);

    app::ReportedDevice row;
    row.found.record.ipAddress = "10.0.0.1";
    row.found.record.macAddress = "02:00:00:00:00:01";
    row.found.record.id = label.raw();
    row.found.record.webPort = "80";
    row.found.found_by = kFoundByOnvif;
    devices.push_back(row);
  }
  fuzz::CheckTerminalLines(app::FormatDevices(devices, app::ReportFormat::kTable),
                           devices.size() + 1);
  fuzz::CheckCsv(app::FormatDevices(devices, app::ReportFormat::kCsv), devices.size(), 11);
  fuzz::CheckJson(app::FormatDevices(devices, app::ReportFormat::kJson));
  return 0;
}
