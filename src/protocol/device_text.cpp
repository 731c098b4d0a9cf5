#include "protocol/device_text.h"

#include "platform/text_codec.h"
#include "protocol/utf8_text.h"

namespace ardvix::protocol {

namespace {

// A zero byte shows as U+FFFD: it ends a C string in every consumer of the text.
bool ReplaceZeroBytes(std::string& text) {
  bool replaced = false;
  for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
    text.replace(at, 1, kReplacementUtf8);
    replaced = true;
  }
  return replaced;
}

}  // namespace

DeviceText DeviceText::FromCp949(std::string bytes) {
  // CP949 names no U+FFFD: each one in the decoding stands for bytes that named nothing.
  std::string display = ValidUtf8(platform::Cp949ToUtf8(bytes));
  bool clean = display.find(kReplacementUtf8) == std::string::npos;
  if (ReplaceZeroBytes(display)) clean = false;
  return DeviceText(std::move(bytes), std::move(display), clean);
}

DeviceText DeviceText::FromUtf8(std::string bytes) {
  std::string display = ValidUtf8(bytes);
  bool clean = display == bytes;
  if (ReplaceZeroBytes(display)) clean = false;
  return DeviceText(std::move(bytes), std::move(display), clean);
}

}  // namespace ardvix::protocol
