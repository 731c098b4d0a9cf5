/*
 * Runs the main window. At creation it builds the view, the device list and the flows over the
 * shared FlowState, all working on the same list. It then routes the window's buttons, list
 * clicks, menu commands and timers to those flows. Initialisation greys out the per-device
 * controls and detects the local address that discovery broadcasts. BroadcastFarewell is called
 * from both OnOK and OnDestroy.
 */
#include "window/finder_dlg.h"

#include <algorithm>
#include <cstring>

#include "nettools/local_address.h"
#include "platform/host_info.h"
#include "platform/text_codec.h"
#include "site/address_rule.h"
#include "window/app_icon.h"
#include "window/control_ids.h"
#include "window/device_list_columns.h"
#include "window/find_ip_dlg.h"
#include "window/info_boxes.h"
#include "window/main_window_template.h"
#include "window/readdress_command.h"
#include "window/saved_list.h"
#include "window/window_commands.h"

namespace ardvix::window {

namespace {
constexpr const char* kAboutMenuText = "Zell 정보(&A)...";
}  // namespace

// boxes_ gets two outputs: a message box over this window and a line in the log. state_ is built
// over the UDP factory, so services.udp must not be null.
CFinderDlg::CFinderDlg(const platform::Services& services,
                       std::unique_ptr<nettools::PingJobRunner> ping_worker)
    : services_(services),
      boxes_([this](const std::string& text) { wnd().MessageBox(text); },
             [this](const std::string& text) { AppendLine(text); }),
      ping_worker_(std::move(ping_worker)),
      state_(*services.udp) {
  state_.shell = services.shell;
}

CFinderDlg::~CFinderDlg() = default;

int CFinderDlg::DoModal() { return RunDialog(*services_.ui, MainWindowTemplate(), nullptr); }

// The flows are made before the readable handler is set, so discovery_ exists whenever that
// handler runs.
void CFinderDlg::OnWindowCreated() {
  CreateFlows();
  state_.broadcast_socket.SetReadableHandler(wnd().notification_target(),
                                             [this] { discovery_->OnBroadcastReceive(); });
}

void CFinderDlg::CreateFlows() {
  platform::Window& w = wnd();
  view_ = std::make_unique<MainWindowControls>(w, state_.device, *this);
  device_list_ = std::make_unique<discovery::DeviceList>(w, IDC_DEVICE_LIST);
  std::unique_ptr<discovery::OnvifProbe> onvif;
  // Without a neighbour table or host info there is no ONVIF probe: DiscoveryFlow gets null and
  // sends only the announcement request.
  if (services_.neighbours != nullptr && services_.host != nullptr) {
    onvif = std::make_unique<discovery::OnvifProbe>(*services_.udp, *services_.host,
                                                    *services_.neighbours);
  }
  discovery_ = std::make_unique<DiscoveryFlow>(state_, *view_, *device_list_, std::move(onvif));
  selection_ = std::make_unique<DeviceSelection>(state_, *view_, *device_list_);
  row_menu_ = std::make_unique<DeviceRowMenu>(w, *this, *device_list_, IDC_DEVICE_LIST);
  row_menu_->on_readdress = [this](const std::vector<int>& rows) {
    // The local address is read through a lambda at the time it is needed, so it reflects the text
    // detected in OnInitDialog.
    RunReaddressDialog(
        wnd(), services_, *ping_worker_, *device_list_, rows,
        [this] { return state_.local_address.view(); },
        [this] {
          // As after a single change: the list is filled again from the answers.
          device_list_->DeleteAllRows();
          // StopBroadcast ends the timers and copies of any press still running before
          // StartBroadcast begins a new one from fresh counters.
          discovery_->StopBroadcast();
          discovery_->StartBroadcast();
        });
  };
  row_menu_->on_ping = [this](const std::string& address, int interface_index) {
    platform::IpAddressParts parts;
    // An address that does not parse leaves parts unfilled, and RunFor gets them that way.
    if (const auto value = platform::ParseDottedQuad(address)) {
      for (int i = 0; i < 4; ++i) parts.part[i] = static_cast<uint8_t>(*value >> (24 - 8 * i));
      parts.filled = 4;
    }
    // ping_command_ is created further down, but this lambda only runs on a menu command after
    // CreateFlows has finished.
    ping_command_->RunFor(parts, interface_index);
  };

  // One timer set on TIMER_EXCHANGE serves both exchange engines.
  exchange_timers_ = std::make_unique<platform::WindowTimers>(w, *services_.clock, TIMER_EXCHANGE);
  // The probe's lines go to the log, where they help to explain its verdict.
  probe_ = std::make_unique<exchange::PingJobProbe>(
      *ping_worker_, w.notification_target(),
      [this](const std::string& line) { AppendLine(line); });
  // Only the settings-change engine gets the probe; the video engine is made without one.
  change_engine_ =
      std::make_unique<exchange::ExchangeEngine>(*services_.udp, *exchange_timers_, probe_.get());
  video_engine_ = std::make_unique<exchange::ExchangeEngine>(*services_.udp, *exchange_timers_);
  settings_change_ = std::make_unique<NetworkSettingsChange>(
      state_, *view_, *device_list_, *discovery_, *change_engine_, site::StaticSettingsRefusal);
  ping_command_ = std::make_unique<PingCommand>(*view_, *services_.shell, *services_.host);
  video_settings_ = std::make_unique<VideoSettings>(state_, *view_, *services_.ui, *video_engine_);
}

void CFinderDlg::OnInitDialog() {
  platform::Window& w = wnd();
  view_->LoadDataExchange();
  w.AppendSystemMenuItems(HiddenButtonMenuItems());
  w.AppendSystemMenuItem(IDM_ABOUTBOX, kAboutMenuText);
  w.SetIcon(AppIcon());
  SetStatus("Initilizing......");

  // The broadcast channel starts in the same state a failed receive leaves, so the first send
  // opens it.
  state_.broadcast_socket.MarkNeedsCreate();

  log_box_.Attach(&w, IDC_LOG);
  state_.receive_buffer.fill(0);
  state_.send_buffer.fill(0);
  state_.local_address = {};

  CreateListColumns();

  w.EnableControl(IDC_PING, false);
  w.EnableControl(IDC_IP_CHANGE, false);
  w.ShowControl(IDC_VIDEO_SET, false);
  // The video settings are for the selected device: with none selected yet, their menu item
  // (which follows this hidden button) is greyed out.
  w.EnableControl(IDC_VIDEO_SET, false);
  w.EnableControl(IDC_STATIC_IP, false);
  w.EnableControl(IDC_DYNAMIC_IP, false);
  w.ShowControl(IDC_FIND_CAM, false);
  w.ShowControl(IDC_LOG, false);
  w.ShowControl(IDC_BROADCAST_OFF, false);

  state_.address_mode = AddressMode::kStatic;
  protocol::LocalAddress& local = state_.local_address;
  // Only kNoMask shows a message; the length is then the text up to its first zero, so an empty
  // text gives 0, which StartBroadcast treats as no local address.
  if (nettools::DetectLocalAddress(*services_.host, local.text) ==
      nettools::LocalAddressFound::kNoMask) {
    ShowMessage(nettools::kNoAddressMessage);
  }
  local.length = static_cast<int>(std::strlen(local.text.data()));

  SetStatus("Broadcasting standby.....");
  w.SetFocus(IDOK_EXIT);
}

// Columns are inserted in kDeviceListColumns order and then widened to fit their samples; the row
// menu is installed once the columns exist.
void CFinderDlg::CreateListColumns() {
  int index = 0;
  for (const auto& c : kDeviceListColumns) {
    wnd().InsertColumn(IDC_DEVICE_LIST, index++, c.header, c.width);
  }
  for (const auto& s : kDeviceListColumnSamples)
    wnd().WidenColumnFor(IDC_DEVICE_LIST, s.column, s.sample);
  wnd().SetListFullRowSelect(IDC_DEVICE_LIST, true, true);
  row_menu_->Install();
}

void CFinderDlg::SetStatus(const std::string& text) { wnd().SetText(IDC_STATUS, text); }

void CFinderDlg::AppendLine(const std::string& text) { log_box_.AppendLine(text); }

void CFinderDlg::ShowMessage(const std::string& text) { boxes_.Show(text); }

void CFinderDlg::ShowNotice(const std::string& text) { boxes_.ShowOrLog(text); }

void CFinderDlg::BroadcastFarewell() {
  // The send buffer is zeroed before the frame is built, so nothing of an earlier command stays
  // behind it.
  state_.send_buffer.fill(0);
  protocol::BuildFrame(state_.send_buffer, protocol::kCmdFarewell, {state_.local_address.view()});
  state_.broadcast_socket.SendCommand(state_.send_buffer);
}

void CFinderDlg::OnOK() {
  // The farewell is sent before the data exchange and before the dialog ends.
  BroadcastFarewell();
  view_->SaveDataExchange();
  wnd().EndDialog(platform::kIdOk);
}

void CFinderDlg::OnControlCommand(int control_id) {
  switch (control_id) {
    case IDC_IP_FIND:
      discovery_->StartBroadcast();
      break;
    case IDC_BROADCAST_OFF:
      discovery_->StopBroadcast();
      break;
    case IDC_LIST_CLEAR:
      selection_->ListClear();
      // Discovery is told as well, so ONVIF devices already found are listed again when they
      // answer.
      discovery_->OnListCleared();
      break;
    case IDC_STATIC_IP:
      selection_->OnStaticClicked();
      break;
    case IDC_DYNAMIC_IP:
      selection_->OnDynamicClicked();
      break;
    case IDC_IP_CHANGE:
      settings_change_->OnIpChange();
      break;
    case IDC_PING:
      // Uses the interface index of the device loaded by the last double click.
      ping_command_->Run(state_.device.interface_index);
      break;
    case IDC_VIDEO_SET:
      video_settings_->OnVideoSet();
      break;
    case IDC_FIND_CAM:
      FindCam();
      break;
    case IDC_SAVE:
      SaveDeviceList(*device_list_, *services_.clock, *this);
      break;
    case IDC_HELP:
      ShowHelpBox();
      break;
    default:
      break;
  }
}

void CFinderDlg::OnListClick(int list_id) {
  if (list_id == IDC_DEVICE_LIST) selection_->OnListClick();
}

void CFinderDlg::OnListDoubleClick(int list_id, int row) {
  if (list_id != IDC_DEVICE_LIST) return;
  // For an ONVIF-only row nothing is loaded, and state_.device keeps the previous selection.
  if (device_list_->IsOnvifOnly(row)) {
    // Nothing to load: the announcement protocol does not reach the device.
    ShowMessage(kOnvifOnlyText);
    return;
  }
  selection_->LoadSelectedDevice(row);
}

void CFinderDlg::OnListMenuCommand(int list_id, int command, int row) {
  if (list_id != IDC_DEVICE_LIST) return;
  // Hidden-button commands from the list menu take the same path as clicks on those buttons.
  if (IsHiddenButtonCommand(command)) {
    OnControlCommand(command);
  } else {
    row_menu_->OnCommand(command, row);
  }
}

void CFinderDlg::OnSysCommand(int command) {
  // The low four bits are masked off before comparing, as with Windows system-menu command values.
  if ((command & 0xFFF0) == IDM_ABOUTBOX) {
    ShowAboutBox();
  } else if (IsHiddenButtonCommand(command)) {
    OnControlCommand(command);
  }
}

// The boxes run over the main window, so it takes no input while they are open.
void CFinderDlg::ShowAboutBox() { CAboutDlg().DoModal(*services_.ui, &wnd()); }

void CFinderDlg::ShowHelpBox() { CHelpDlg().DoModal(*services_.ui, &wnd()); }

void CFinderDlg::FindCam() {
  // The status text is set before the modal dialog and stays after it closes; the dialog
  // broadcasts on a channel of its own.
  SetStatus("Find IP.....");
  CFindIpDlg(*services_.udp).DoModal(*services_.ui, &wnd());
}

void CFinderDlg::OnFocusGained(int control_id, int previous_id) {
  if (control_id == IDC_LOG) log_box_.OnFocusGained(previous_id, IDOK_EXIT);
}

// Each timer id is checked on its own, and every tick also reaches exchange_timers_ while it
// exists; after OnDestroy it is null and is skipped.
void CFinderDlg::OnTimer(int timer_id) {
  if (timer_id == TIMER_DISCOVERY) discovery_->OnDiscoveryTimer();
  if (timer_id == TIMER_DISCOVERY_REPEAT) discovery_->OnRepeatTimer();
  if (timer_id == TIMER_ONVIF_LOOKUP) discovery_->OnLookupTimer();
  if (exchange_timers_) exchange_timers_->OnTimer(timer_id);
}

void CFinderDlg::OnDestroy() {
  // The farewell goes out first, while the broadcast channel is still in place.
  BroadcastFarewell();
  // Operations still under way end with the window: their sockets close, nothing more is
  // sent, and their timers go before the window does.
  change_engine_->Abandon();
  video_engine_->Abandon();
  probe_->Abandon();
  // The engines were built over exchange_timers_, so they are released before it; probe_ is only
  // abandoned here, not released.
  change_engine_.reset();
  video_engine_.reset();
  exchange_timers_.reset();
}

}  // namespace ardvix::window
