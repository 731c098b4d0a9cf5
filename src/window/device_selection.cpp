/*
 * Handles the operator's picks in the device list. A double click copies the row's record,
 * interface index and heard-at addresses into the shared FlowState and fills the mode, MAC, ID and
 * address boxes from that record. A single click greys the per-device commands out, and the radio
 * buttons set the address mode in FlowState and in the boxes.
 */
#include "window/device_selection.h"

#include "window/address_text.h"

namespace ardvix::window {

namespace {
constexpr const char* kSelectAgain = "다시 선택하십시요";
}  // namespace

void DeviceSelection::OnListClick() {
  view_.EnableDeviceCommands(false);
  view_.SaveDataExchange();
}

void DeviceSelection::LoadSelectedDevice(int row) {
  SelectedDevice& device = state_.device;
  device.row = list_.Record(row);
  device.interface_index = list_.RowInterface(row);
  device.heard_at = list_.AddressesOf(device.row.macAddress);
  const protocol::DeviceRecord& selected = device.row;

  // A record announcing neither mode leaves the radio buttons and address boxes as they were and
  // only shows kSelectAgain; the fields below are still filled from it.
  if (selected.AnnouncesStatic()) {
    view_.ShowAddressMode(AddressMode::kStatic);
    view_.EnableAddressBoxes(true);
  } else if (selected.AnnouncesDhcp()) {
    view_.ShowAddressMode(AddressMode::kDynamic);
    view_.EnableAddressBoxes(false);
  } else {
    view_.ShowMessage(kSelectAgain);
  }

  view_.ShowMacAndId(selected.macAddress, selected.id);

  view_.ShowAddress(AddressBox::kAddress, AddressTextToParts(selected.ipAddress));
  view_.ShowAddress(AddressBox::kGateway, AddressTextToParts(selected.gateway));
  view_.ShowAddress(AddressBox::kSubnetMask, AddressTextToParts(selected.subnetMask));

  view_.EnableDeviceCommands(true);
  view_.Enable(MainCommand::kPassword, !selected.IsInitialState());
  view_.SaveDataExchange();
}

void DeviceSelection::ListClear() { list_.DeleteAllRows(); }

void DeviceSelection::OnStaticClicked() {
  view_.EnableAddressBoxes(true);
  state_.address_mode = AddressMode::kStatic;
}

void DeviceSelection::OnDynamicClicked() {
  view_.EnableAddressBoxes(false);
  state_.address_mode = AddressMode::kDynamic;
}

}  // namespace ardvix::window
