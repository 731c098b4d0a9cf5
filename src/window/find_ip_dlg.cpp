#include "window/find_ip_dlg.h"

#include "window/find_ip_template.h"

namespace ardvix::window {

int CFindIpDlg::DoModal(platform::UiBackend& ui, platform::Window* parent) {
  return RunDialog(ui, FindIpTemplate(), parent);
}

void CFindIpDlg::OnWindowCreated() {
  // Answers are not used, but each one is read: a datagram left waiting would keep the
  // socket readable and the event loop would call back for it without end.
  channel_.SetReadableHandler(wnd().notification_target(), [this] { channel_.Receive(discard_); });
}

void CFindIpDlg::OnInitDialog() {
  for (size_t i = 0; i < mac_groups_.size(); ++i) {
    wnd().SetTextLimit(kMacGroupIds[i], kMacGroupChars);
    wnd().SetText(kMacGroupIds[i], mac_groups_[i]);
  }
  channel_.MarkNeedsCreate();
}

void CFindIpDlg::OnControlCommand(int control_id) {
  if (control_id == IDC_FIND_SEND) OnSend();
}

void CFindIpDlg::OnSend() {
  protocol::BuildFrame(frame_, protocol::kCmdFindByMac);
  channel_.SendCommand(frame_);
}

}  // namespace ardvix::window
