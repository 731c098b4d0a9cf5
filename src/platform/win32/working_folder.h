// The folder the program writes its files in. ipset.txt and cam.lst are named relative to
// the working folder; started where the user may not write (the installed folder under
// Program Files, which the Start-menu shortcut starts in, or the system folder), the
// program works in a folder of the user's own instead: %LOCALAPPDATA%\Ardvix, created when
// missing. A working folder the user may write in (the portable zip unpacked anywhere) is
// kept.
#pragma once

#include <string>

namespace ardvix::platform::win32 {

// Returns the working folder in use afterwards (empty when it cannot be told).
std::wstring UseWritableWorkingFolder();

}  // namespace ardvix::platform::win32
