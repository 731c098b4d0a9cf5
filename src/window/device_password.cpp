/*
 * Converts the typed UTF-8 to CP949 with platform::Utf8ToCp949; on failure it shows the message
 * itself, so callers only check for nullopt.
 */
#include "window/device_password.h"

#include "platform/text_codec.h"

namespace ardvix::window {

std::optional<std::string> DevicePassword(const std::string& typed, OperatorOutput& out) {
  auto bytes = platform::Utf8ToCp949(typed);
  if (!bytes) out.ShowMessage(kUnsendablePassword);
  return bytes;
}

}  // namespace ardvix::window
