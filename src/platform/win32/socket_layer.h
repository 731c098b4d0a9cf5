// Winsock 2.2 for the whole run of the program.
#pragma once

namespace ardvix::platform::win32 {

// WSAStartup; true when the sockets can be used. The layer stays up until the process ends.
bool SocketLayerStartup();

}  // namespace ardvix::platform::win32
