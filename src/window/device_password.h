// The password the operator typed, as the device takes it: CP949 bytes.
#pragma once

#include <optional>
#include <string>

#include "window/operator_output.h"

namespace ardvix::window {

inline constexpr const char* kUnsendablePassword =
    "The password holds characters that cannot be sent to the device.";

// The typed text (UTF-8) in CP949 bytes. When a character has no CP949 form, shows
// kUnsendablePassword and gives nullopt: nothing is to be sent.
std::optional<std::string> DevicePassword(const std::string& typed, OperatorOutput& out);

}  // namespace ardvix::window
