// The device list's row menu: "Open web page" opens the device's web page in the desktop's
// browser; "Copy" (also Ctrl+C in the list) puts the selected rows on the clipboard as
// tab-separated text; "Ping" runs the system's ping on the row's address (on_ping);
// "Re-address selected..." hands the selected rows to on_readdress, leaving out the rows of
// devices found by ONVIF only, whose settings the announcement protocol does not reach.
// None of them touches the forms or the per-device commands. After a separator it offers
// the commands of the window's hidden buttons (window_commands.h), which the window runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "discovery/device_list.h"
#include "platform/window.h"
#include "window/operator_output.h"

namespace ardvix::window {

// What the operator is told when they pick a device that only WS-Discovery found: the
// window changes the settings of announced devices only.
inline constexpr const char* kOnvifOnlyText =
    "This device was found by ONVIF only. Its network settings are changed through its own "
    "web page or ONVIF tools, not here.\n\nIts row menu opens its web page, copies its row "
    "and pings it.";

class DeviceRowMenu {
 public:
  static constexpr int kOpenWebPage = 32771;
  static constexpr int kCopyRows = 32772;
  static constexpr int kReaddress = 32773;
  static constexpr int kPingRow = 32774;

  // What "Re-address selected..." does with the selected rows (in list order).
  std::function<void(const std::vector<int>& rows)> on_readdress;
  // What "Ping" does with the row's address (a dotted quad) and interface.
  std::function<void(const std::string& address, int interface_index)> on_ping;

  DeviceRowMenu(platform::Window& window, OperatorOutput& out, const discovery::DeviceList& list,
                int list_id)
      : window_(window), out_(out), list_(list), list_id_(list_id) {}

  // Gives the list its menu.
  void Install();
  // A menu command for a row (-1: none).
  void OnCommand(int command, int row);

 private:
  // The rows as lines of tab-separated cells, in list order, lines joined by "\n". A tab or
  // line break inside a cell (device texts come from the network) becomes a blank, so
  // that every row stays one line of seven cells.
  static std::string RowsAsText(const discovery::DeviceList& list, const std::vector<int>& rows);
  void OpenWebPage(int row);
  void CopySelectedRows();

  platform::Window& window_;
  OperatorOutput& out_;
  const discovery::DeviceList& list_;
  int list_id_;
};

}  // namespace ardvix::window
