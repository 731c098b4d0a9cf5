/*
 * Gives the device list its right-click menu and carries out the command picked. Row data comes
 * from the DeviceList, and messages go to OperatorOutput. Ping and Re-address go to the on_ping
 * and on_readdress callbacks that the owner sets, and these are skipped while unset.
 */
#include "window/device_row_menu.h"

#include "protocol/device_text.h"
#include "site/terminal_text.h"
#include "window/web_page_url.h"
#include "window/window_commands.h"

namespace ardvix::window {

namespace {
// Indexes into RowTexts, in the order of kDeviceListColumns: IP Address first, WebPort seventh.
constexpr int kAddressColumn = 0;
constexpr int kWebPortColumn = 6;
}  // namespace

void DeviceRowMenu::Install() {
  std::vector<platform::ListMenuItem> items = {{kOpenWebPage, "Open &web page", ""},
                                               {kCopyRows, "&Copy", "Ctrl+C"},
                                               {kReaddress, "&Re-address selected...", ""},
                                               {kPingRow, "&Ping", ""},
                                               {}};  // a separator
  // The hidden buttons' items follow the separator; their commands are not among those that
  // OnCommand handles.
  for (auto& item : HiddenButtonMenuItems()) items.push_back(std::move(item));
  window_.SetListRowMenu(list_id_, items);
}

void DeviceRowMenu::OnCommand(int command, int row) {
  if (command == kOpenWebPage) {
    OpenWebPage(row);
  } else if (command == kCopyRows) {
    CopySelectedRows();
  } else if (command == kPingRow) {
    if (row < 0 || row >= list_.RowCount() || !on_ping) return;
    on_ping(list_.Record(row).ipAddress, list_.RowInterface(row));
  } else if (command == kReaddress) {
    // Re-address works on the list's selection, not on the row clicked.
    const std::vector<int> selected = window_.SelectedRows(list_id_);
    std::vector<int> rows;
    for (const int r : selected) {
      if (!list_.IsOnvifOnly(r)) rows.push_back(r);
    }
    // The message comes only when every selected row is ONVIF-only. With a mix, say three rows of
    // which one is ONVIF-only, on_readdress gets the other two without a word.
    if (rows.empty() && !selected.empty()) {
      out_.ShowMessage(kOnvifOnlyText);
      return;
    }
    if (!rows.empty() && on_readdress) on_readdress(rows);
  }
}

void DeviceRowMenu::OpenWebPage(int row) {
  if (row < 0 || row >= list_.RowCount()) return;
  const auto texts = list_.RowTexts(row);
  const auto url = WebPageUrl(texts[kAddressColumn], texts[kWebPortColumn]);
  if (!url) {
    out_.ShowMessage("The device's address \"" + texts[kAddressColumn] +
                     "\" is not an IPv4 address: its web page cannot be opened.");
    return;
  }
  if (!window_.OpenUrl(*url)) {
    out_.ShowMessage("No web browser could be started to open " + *url);
  }
}

void DeviceRowMenu::CopySelectedRows() {
  const std::vector<int> rows = window_.SelectedRows(list_id_);
  if (rows.empty()) return;  // the clipboard keeps what it held
  window_.SetClipboardText(RowsAsText(list_, rows));
}

std::string DeviceRowMenu::RowsAsText(const discovery::DeviceList& list,
                                      const std::vector<int>& rows) {
  std::string text;
  for (const int row : rows) {
    // Out-of-range rows are skipped without leaving an empty line, and a line feed goes only
    // between rows, none after the last.
    if (row < 0 || row >= list.RowCount()) continue;
    if (!text.empty()) text += '\n';
    bool first = true;
    // The cells decoded to UTF-8, and a tab or line break of a device's text escaped, so
    // that a row stays one line of tab-separated cells.
    for (const std::string& cell : list.RowTexts(row)) {
      if (!first) text += '\t';
      // Each cell is taken as CP949 bytes, decoded for display and passed through TerminalText.
      text += site::TerminalText(protocol::DeviceText::FromCp949(cell).display());
      first = false;
    }
  }
  return text;
}

}  // namespace ardvix::window
