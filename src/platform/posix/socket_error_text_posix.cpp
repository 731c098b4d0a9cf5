#include "platform/socket_error_text.h"

#include <cstring>

namespace ardvix::platform {

std::string SocketErrorText(long code) {
  char text[128] = {};
  // The GNU strerror_r returns its text, which may not be the buffer.
  const char* described = strerror_r(static_cast<int>(code), text, sizeof text);
  return "error " + std::to_string(code) + " (" + (described ? described : "unknown") + ")";
}

}  // namespace ardvix::platform
