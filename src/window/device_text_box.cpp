/*
 * Show stores the raw bytes and their decoded text side by side; Read compares the box's current
 * text with that stored text to choose between giving the bytes back and encoding the text anew.
 */
#include "window/device_text_box.h"

#include "platform/text_codec.h"
#include "protocol/device_text.h"

namespace ardvix::window {

void DeviceTextBox::Show(platform::Window& window, const std::string& bytes) {
  bytes_ = bytes;
  shown_ = protocol::DeviceText::FromCp949(bytes).display();
  window.SetText(id_, shown_);
}

std::optional<std::string> DeviceTextBox::Read(const platform::Window& window) const {
  const std::string text = window.GetText(id_);
  if (text == shown_) return bytes_;
  return platform::Utf8ToCp949(text);
}

}  // namespace ardvix::window
