// The rule a device's static settings (address, mask, gateway; host byte order) must pass
// before a flow of this floor sends them: nullopt when they may go, else why not. The rule
// itself is the site's (site/address_rule.h, on the floor above); the window hands it to the
// flows here, so that the window, the batch and the command line apply the same one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ardvix::window {

using StaticSettingsCheck =
    std::function<std::optional<std::string>(uint32_t address, uint32_t mask, uint32_t gateway)>;

}  // namespace ardvix::window
