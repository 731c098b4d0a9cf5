#include "window/device_selection.h"

#include "window/address_text.h"
#include "window/control_ids.h"

namespace ardvix::window {

namespace {
constexpr const char* kSelectAgain = "다시 선택하십시요";
constexpr int kAddressFields[] = {IDC_IP_ADDRESS, IDC_GATEWAY, IDC_SUBNET_MASK};
}  // namespace

void DeviceSelection::EnableDeviceCommands(bool enable) {
  for (int id : {IDC_PING, IDC_IP_CHANGE, IDC_VIDEO_SET, IDC_STATIC_IP, IDC_DYNAMIC_IP}) {
    state_.window->EnableControl(id, enable);
  }
}

void DeviceSelection::EnableAddressFields(bool enable) {
  for (int id : kAddressFields) state_.window->EnableControl(id, enable);
}

void DeviceSelection::OnListClick() {
  EnableDeviceCommands(false);
  state_.forms->SaveDataExchange();
}

void DeviceSelection::LoadSelectedDevice(int row) {
  platform::Window& w = *state_.window;
  SelectedDevice& device = state_.device;
  device.row = list_.Record(row);
  device.interface_index = list_.RowInterface(row);
  device.heard_at = list_.AddressesOf(device.row.macAddress);
  const protocol::DeviceRecord& selected = device.row;

  if (selected.AnnouncesStatic()) {
    w.SetCheck(IDC_STATIC_IP, true);
    w.SetCheck(IDC_DYNAMIC_IP, false);
    EnableAddressFields(true);
  } else if (selected.AnnouncesDhcp()) {
    w.SetCheck(IDC_STATIC_IP, false);
    w.SetCheck(IDC_DYNAMIC_IP, true);
    EnableAddressFields(false);
  } else {
    state_.out->ShowMessage(kSelectAgain);
  }

  state_.forms->ShowMacAndId(selected.macAddress, selected.id);

  const std::string* texts[] = {&selected.ipAddress, &selected.gateway, &selected.subnetMask};
  for (int i = 0; i < 3; ++i) {
    const auto p = AddressTextToParts(*texts[i]);
    w.SetIpAddress(kAddressFields[i], p[0], p[1], p[2], p[3]);
  }

  EnableDeviceCommands(true);
  w.EnableControl(IDC_PASSWORD, !selected.IsInitialState());
  state_.forms->SaveDataExchange();
}

void DeviceSelection::ListClear() { list_.DeleteAllRows(); }

void DeviceSelection::OnStaticClicked() {
  EnableAddressFields(true);
  state_.address_mode = AddressMode::kStatic;
}

void DeviceSelection::OnDynamicClicked() {
  EnableAddressFields(false);
  state_.address_mode = AddressMode::kDynamic;
}

}  // namespace ardvix::window
