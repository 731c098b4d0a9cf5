// What the main window's flows share besides the window itself: the discovery channel and
// its buffers, the local address text, the selected device, the address mode and the
// command interpreter. The main window owns it; the flows reach the window through
// MainWindowView. The device operations keep their own channels and deadlines (the exchange
// engine); the device list, the other flows and the ping worker are handed to the flows that
// need them.
//
// Threads: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/udp_socket.h"
#include "protocol/channel_socket.h"
#include "protocol/command_datagram.h"
#include "protocol/device_record.h"
#include "protocol/local_address_text.h"
#include "window/main_window_view.h"

namespace ardvix::window {

using FrameBuffer = std::array<uint8_t, protocol::kFrameLength>;

// The device the operator works on.
struct SelectedDevice {
  // The texts of the row the last double click loaded, as the device sent them (all empty
  // before the first one). A web port "one" marks a device in its initial-settings state;
  // the IP address is the one the device answers from.
  protocol::DeviceRecord row;
  int interface_index = 0;  // the PC's interface that row's device answered on; 0: not known
  // Every address that row's MAC had answered from when it was loaded (more than one: more
  // than one device answers with it).
  std::vector<std::string> heard_at;
  std::string mac;       // exchanged with the MAC box
  std::string id;        // exchanged with the ID box
  std::string password;  // exchanged with the password box
};

struct FlowState {
  // The channel is built closed.
  explicit FlowState(platform::UdpSocketFactory& udp) : broadcast_socket(udp) {}
  FlowState(const FlowState&) = delete;
  FlowState& operator=(const FlowState&) = delete;

  platform::CommandInterpreter* shell = nullptr;  // not owned

  // The discovery channel, closed until a send opens it.
  protocol::CBroadcastSocket broadcast_socket;

  FrameBuffer receive_buffer{};
  FrameBuffer send_buffer{};
  AddressMode address_mode = AddressMode::kStatic;
  protocol::LocalAddress local_address;  // empty when detection failed
  SelectedDevice device;

  bool first_announcement = false;  // discovery's one pause is over
};

}  // namespace ardvix::window
