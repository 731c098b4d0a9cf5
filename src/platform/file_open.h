// Opens a file named by a UTF-8 path, as std::fopen does (same modes, same errno on
// failure). The program's paths are UTF-8 everywhere; on Linux that is what the file system
// takes, on Windows the path is given to the system as UTF-16, so folder and file names
// outside the ANSI code page (Korean names on a Western Windows, say) open as well.
#pragma once

#include <cstdio>
#include <string>

namespace ardvix::platform {

std::FILE* OpenFile(const std::string& utf8_path, const char* mode);

}  // namespace ardvix::platform
