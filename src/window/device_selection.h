// Picking the device to work on: a double click copies its row into the forms and enables
// the per-device commands; a single click disables them again; "List Clear" empties the
// list; the radio buttons choose the address mode.
#pragma once

#include "discovery/device_list.h"
#include "window/flow_state.h"
#include "window/main_window_view.h"

namespace ardvix::window {

class DeviceSelection {
 public:
  // Works on the flows' state, the main window and its device list; owns none.
  DeviceSelection(FlowState& state, MainWindowView& view, discovery::DeviceList& list)
      : state_(state), view_(view), list_(list) {}

  void OnListClick();
  void LoadSelectedDevice(int row);
  void ListClear();
  void OnStaticClicked();
  void OnDynamicClicked();

 private:
  FlowState& state_;
  MainWindowView& view_;
  discovery::DeviceList& list_;
};

}  // namespace ardvix::window
