/*
 * Passes the UTF-8 path unchanged to fopen, since POSIX paths are bytes.
 */
#include "platform/file_open.h"

namespace ardvix::platform {

std::FILE* OpenFile(const std::string& utf8_path, const char* mode) {
  return std::fopen(utf8_path.c_str(), mode);
}

}  // namespace ardvix::platform
