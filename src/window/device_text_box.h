// A box that shows a device text (the MAC and ID boxes): the device's CP949 bytes are shown
// decoded, and reading the box back gives those same bytes as long as its text has not
// changed, so that a text that does not survive decoding (bytes that are not CP949) still
// goes back to the device unchanged. A changed text is read as its CP949 encoding.
#pragma once

#include <optional>
#include <string>

#include "platform/window.h"

namespace ardvix::window {

class DeviceTextBox {
 public:
  explicit DeviceTextBox(int control_id) : id_(control_id) {}

  // Shows the bytes decoded and remembers them.
  void Show(platform::Window& window, const std::string& bytes);
  // The bytes for the box's text now; nullopt when the operator's text holds a character
  // that CP949 cannot carry.
  std::optional<std::string> Read(const platform::Window& window) const;

 private:
  int id_;
  std::string bytes_;
  std::string shown_;
};

}  // namespace ardvix::window
