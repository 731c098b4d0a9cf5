// The address of a device's web page, from the texts of its list row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ardvix::window {

// "http://<address>/" for web port 80, "http://<address>:<port>/" for any other port.
// A web port text that is not a number from 1 to 65535 (only ASCII digits; devices in
// their initial state show "one", some show a word such as "Upgrade") means port 80.
// Nothing when the address is not a dotted IPv4 address (four numbers 0-255): the row's
// texts come from the network and must not make any other kind of address.
std::optional<std::string> WebPageUrl(std::string_view address, std::string_view web_port);

}  // namespace ardvix::window
