/*
 * Builds the main window's discovery pieces on any UI backend and drives one announcement at a
 * time through them. The constructor creates the dialog window with its list columns and log box,
 * the device list, the controls, and the DiscoveryFlow over a shared FlowState whose broadcast
 * socket lives on the fake UDP network. It also builds one announcement frame. Handle patches a
 * device's MAC into that frame, delivers it to the socket, and calls the flow's receive handler,
 * which decides whether a row is added. FillTo bypasses the flow and writes rows straight into the
 * list.
 */
#include "announcement_harness.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "protocol/device_record.h"
#include "window/control_ids.h"
#include "window/device_list_columns.h"
#include "window/main_window_template.h"

namespace ardvix::bench {

namespace {

// The same text goes into the frame at byte 100 and into the flow state's local address.
constexpr const char* kLocalText = "LI=10.77.0.1\n";

// There is no bounds check: offset plus the text size must stay within the frame.
void Put(std::vector<uint8_t>& datagram, size_t offset, const std::string& text) {
  std::memcpy(datagram.data() + offset, text.data(), text.size());
}

}  // namespace

// The index fills the last four octets, high byte first; for example, 1000 gives
// "00:1A:00:00:03:E8".
std::string AnnouncementHarness::MacOf(int index) {
  char mac[18];
  std::snprintf(mac, sizeof mac, "00:1A:%02X:%02X:%02X:%02X", (index >> 24) & 0xFF,
                (index >> 16) & 0xFF, (index >> 8) & 0xFF, index & 0xFF);
  return mac;
}

AnnouncementHarness::AnnouncementHarness(platform::UiBackend& ui, std::string id)
    : id_(std::move(id)) {
  window_ = ui.CreateDialogWindow(window::MainWindowTemplate(), *this, nullptr);
  platform::Window& w = *window_;
  int column = 0;
  for (const auto& c : window::kDeviceListColumns)
    w.InsertColumn(window::IDC_DEVICE_LIST, column++, c.header, c.width);
  w.SetListFullRowSelect(window::IDC_DEVICE_LIST, true, true);
  log_box_.Attach(&w, window::IDC_LOG);
  list_ = std::make_unique<discovery::DeviceList>(w, window::IDC_DEVICE_LIST);

  // The flow needs the view and the list, so it is created after both of them.
  view_ = std::make_unique<window::MainWindowControls>(w, state_.device, *this);
  state_.shell = &shell_;
  std::strcpy(state_.local_address.text.data(), kLocalText);
  // The length comes from strlen, so it excludes the terminating zero.
  state_.local_address.length = static_cast<int>(std::strlen(kLocalText));
  flow_ = std::make_unique<window::DiscoveryFlow>(state_, *view_, *list_);
  // The socket must be open before Handle, because Deliver targets its local port.
  state_.broadcast_socket.OpenIfNeeded();

  // The fields sit in a zero-filled frame at fixed offsets, and their values match the record that
  // FillTo lists.
  announcement_.assign(protocol::kFrameLength, 0);
  Put(announcement_, 19, "10.77.0.254");
  Put(announcement_, 34, "255.255.0.0");
  Put(announcement_, 50, "static");
  Put(announcement_, 60, id_);
  announcement_[99] = 0xFF;
  Put(announcement_, 100, kLocalText);
  Put(announcement_, 140, "80");

  // The first announcement of the window's life carries the pause; get it out of the way.
  Handle(0);
  // Removes the row that device 0's first announcement added.
  list_->DeleteAllRows();
}

// Closes the socket while the network and the state it uses still exist.
AnnouncementHarness::~AnnouncementHarness() { state_.broadcast_socket.Close(); }

void AnnouncementHarness::FillTo(int rows) {
  list_->DeleteAllRows();
  protocol::DeviceRecord record;
  record.ipAddress = "10.77.0.2";
  record.gateway = "10.77.0.254";
  record.subnetMask = "255.255.0.0";
  record.bootProto = "static";
  record.id = id_;
  record.webPort = "80";
  for (int i = 0; i < rows; ++i) {
    record.macAddress = MacOf(i);
    list_->AddDeviceRow(record);
  }
  // New devices continue after the listed ones, so HandleNewDevice always sends an unlisted MAC.
  next_device_ = rows;
}

void AnnouncementHarness::HandleNewDevice() { Handle(next_device_++); }

void AnnouncementHarness::HandleListedDevice(int index) { Handle(index); }

void AnnouncementHarness::Handle(int device_index) {
  // Only the MAC at offset 0 changes; the sender address and port stay fixed.
  Put(announcement_, 0, MacOf(device_index));
  network_.Deliver(state_.broadcast_socket.local_port(), announcement_, "10.77.3.4",
                   protocol::DEVICE_PORT);
  flow_->OnBroadcastReceive();
}

void AnnouncementHarness::SetStatus(const std::string& text) {
  window_->SetText(window::IDC_STATUS, text);
}

void AnnouncementHarness::AppendLine(const std::string& text) { log_box_.AppendLine(text); }

void AnnouncementHarness::ShowMessage(const std::string& text) { window_->MessageBox(text); }

void AnnouncementHarness::ShowNotice(const std::string& text) { window_->MessageBox(text); }

}  // namespace ardvix::bench
