/*
 * Starts Winsock asking for 2.2 and undoes it with WSACleanup when any other version is granted.
 */
#include "platform/win32/socket_layer.h"

#include <winsock2.h>

namespace ardvix::platform::win32 {

bool SocketLayerStartup() {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 2) {
    WSACleanup();
    return false;
  }
  return true;
}

}  // namespace ardvix::platform::win32
