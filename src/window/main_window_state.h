// The main window's state: one object that the main window owns and every flow running in
// it shares by reference. It holds what the flows use of the window itself (its controls,
// its outputs, its form exchange, the command interpreter), the discovery channel and its
// buffers, the local address text, the selected device and the address mode. The device
// operations keep their own channels and deadlines (the exchange engine); the device list,
// the other flows and the ping worker are handed to the flows that need them.
//
// Threads: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/udp_socket.h"
#include "platform/window.h"
#include "protocol/channel_socket.h"
#include "protocol/command_datagram.h"
#include "protocol/device_record.h"
#include "protocol/local_address_text.h"
#include "window/operator_output.h"

namespace ardvix::window {

// What a network settings change applies: static settings ("ipaddrset") or DHCP
// ("dynamcset"). Only the radio buttons change it.
enum class AddressMode { kStatic, kDynamic };

using FrameBuffer = std::array<uint8_t, protocol::kFrameLength>;

// The data exchange between the main window's boxes and the selected device's strings.
class FormExchange {
 public:
  virtual ~FormExchange() = default;
  // Boxes 1024, 1026 and 1027 -> the MAC, ID and password strings.
  virtual void SaveDataExchange() = 0;
  // Shows the MAC and ID bytes in boxes 1024 and 1026 and stores them as the MAC and ID
  // strings.
  virtual void ShowMacAndId(const std::string& mac, const std::string& id) = 0;
};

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
  std::string mac;       // exchanged with box 1024
  std::string id;        // exchanged with box 1026
  std::string password;  // exchanged with box 1027
};

struct MainWindowState {
  // The channel is built closed; the window pointers are set once the window exists.
  explicit MainWindowState(platform::UdpSocketFactory& udp) : broadcast_socket(udp) {}
  MainWindowState(const MainWindowState&) = delete;
  MainWindowState& operator=(const MainWindowState&) = delete;

  // The window and what it offers the flows. Not owned.
  platform::Window* window = nullptr;
  OperatorOutput* out = nullptr;
  FormExchange* forms = nullptr;
  platform::CommandInterpreter* shell = nullptr;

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
