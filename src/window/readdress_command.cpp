#include "window/readdress_command.h"

#include "site/address_rule.h"
#include "site/readdress_results.h"
#include "window/readdress_dlg.h"

namespace ardvix::window {

void RunReaddressDialog(platform::Window& parent, const platform::Services& services,
                        nettools::PingJobRunner& pinger, const discovery::DeviceList& list,
                        const std::vector<int>& rows, std::function<std::string_view()> local_text,
                        std::function<void()> rediscover) {
  ReaddressContext context;
  context.ui = services.ui;
  context.udp = services.udp;
  context.shell = services.shell;
  context.clock = services.clock;
  context.pinger = &pinger;
  context.local_text = std::move(local_text);
  context.rediscover = std::move(rediscover);
  context.settings_check = site::StaticSettingsRefusal;
  context.results_csv = site::ReaddressResultsCsv;
  for (const int row : rows) {
    if (row < 0 || row >= list.RowCount()) continue;
    const auto t = list.RowTexts(row);  // address, MAC, gateway, mask, mode, ID, web port
    context.cameras.push_back(
        {t[1], t[5], t[0], t[2], t[3], t[6], list.RowInterface(row), list.RowAlsoAt(row)});
  }
  if (context.cameras.empty()) return;
  // The segment a plan is checked against: every device that answered the announcement (an
  // ONVIF-only row takes no plan, as on the command line).
  for (int row = 0; row < list.RowCount(); ++row) {
    if (list.IsOnvifOnly(row)) continue;
    context.segment.push_back(
        {list.Record(row), list.RowInterface(row), list.RowFoundBy(row), list.RowAlsoAt(row)});
  }
  CReaddressDlg(std::move(context)).DoModal(&parent);
}

}  // namespace ardvix::window
