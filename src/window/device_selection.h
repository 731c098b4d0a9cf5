// Picking the device to work on: a double click copies its row into the forms and enables
// the per-device commands; a single click disables them again; "List Clear" empties the
// list; the radio buttons choose the address mode.
#pragma once

#include "discovery/device_list.h"
#include "window/main_window_state.h"

namespace ardvix::window {

class DeviceSelection {
 public:
  // Works on the main window's state and its device list; owns neither.
  DeviceSelection(MainWindowState& state, discovery::DeviceList& list)
      : state_(state), list_(list) {}

  void OnListClick();
  void LoadSelectedDevice(int row);
  void ListClear();
  void OnStaticClicked();
  void OnDynamicClicked();

 private:
  void EnableDeviceCommands(bool enable);
  void EnableAddressFields(bool enable);

  MainWindowState& state_;
  discovery::DeviceList& list_;
};

}  // namespace ardvix::window
