/*
 * Writes text to a file through platform::OpenFile in binary mode and reports any failure as its
 * strerror text; an empty string means success.
 */
#include "site/readdress_csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_open.h"

namespace ardvix::site {

std::string WriteTextFile(const std::string& path, const std::string& text) {
  std::FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) return std::strerror(errno);
  const size_t written = std::fwrite(text.data(), 1, text.size(), file);
  // errno is captured before fclose, which may overwrite it, so a short write reports its own
  // cause.
  const int write_error = written == text.size() ? 0 : errno;
  const int close_result = std::fclose(file);
  if (write_error != 0) return std::strerror(write_error);
  if (close_result != 0) return std::strerror(errno);
  return {};
}

}  // namespace ardvix::site
