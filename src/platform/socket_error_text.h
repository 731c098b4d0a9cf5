// How a socket call's failure is named in the ping window's error lines, in the system's own
// terms: Windows Sockets' error number, or the C library's errno with its text on Linux.
// Each system has its own (posix/socket_error_text_posix.cpp,
// win32/socket_error_text_windows.cpp; the build picks one).
#pragma once

#include <string>

namespace ardvix::platform {

// "WSAError: <code>" on Windows; "error <code> (<text>)" on Linux.
std::string SocketErrorText(long code);

}  // namespace ardvix::platform
