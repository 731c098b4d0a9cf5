/*
 * Turns batch results into CSV text and writes text files, reporting errors as strerror messages.
 */
#include "config/readdress_csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_open.h"

namespace ardvix::config {

namespace {
std::string Field(const std::string& text) {
  // Only fields with a comma, a quote, CR or LF are quoted: a,"b" becomes "a,""b""", while plain
  // text passes unchanged.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}
}  // namespace

std::string ResultsCsv(const std::vector<ReaddressResultRow>& rows) {
  std::string csv = "MAC Address,Old IP Address,New IP Address,Result\r\n";
  for (const auto& r : rows) {
    csv += Field(r.mac) + "," + Field(r.old_address) + "," + Field(r.new_address) + "," +
           Field(r.result) + "\r\n";
  }
  return csv;
}

std::string WriteTextFile(const std::string& path, const std::string& text) {
  std::FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) return std::strerror(errno);
  const size_t written = std::fwrite(text.data(), 1, text.size(), file);
  // errno is taken right after fwrite, before fclose can change it, and a write error is reported
  // ahead of a close error.
  const int write_error = written == text.size() ? 0 : errno;
  const int close_result = std::fclose(file);
  if (write_error != 0) return std::strerror(write_error);
  if (close_result != 0) return std::strerror(errno);
  return {};
}

}  // namespace ardvix::config
