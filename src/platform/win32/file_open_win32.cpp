/*
 * Opens a file by its UTF-8 path through _wfopen, widening both path and mode to UTF-16.
 */
#include "platform/file_open.h"

#include "platform/win32/wide_text.h"

namespace ardvix::platform {

std::FILE* OpenFile(const std::string& utf8_path, const char* mode) {
  return _wfopen(win32::Widen(utf8_path).c_str(), win32::Widen(mode).c_str());
}

}  // namespace ardvix::platform
