/*
 * Formats a Winsock error code as text with its number only.
 */
#include "platform/socket_error_text.h"

namespace ardvix::platform {

std::string SocketErrorText(long code) { return "WSAError: " + std::to_string(code); }

}  // namespace ardvix::platform
