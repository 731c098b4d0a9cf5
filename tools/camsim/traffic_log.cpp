/*
 * Writes the simulator's traffic as text lines, appended to the file Open names or written to
 * standard output. Received, Sent and Note each start with Stamp's wall-clock time and do nothing
 * while no file is open. Bytes go out as hex through WriteHex, and the mac and note fields go
 * through OneWord. Lines stay in stdio's buffer until Flush.
 */
#include "traffic_log.h"

#include <chrono>
#include <string>

#include "ipv4_text.h"

namespace camsim {
namespace {

// Two lowercase digits per byte, high nibble first, so byte 0xA5 becomes "a5"; an empty span
// writes nothing.
void WriteHex(std::FILE* file, std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  std::fputs(hex.c_str(), file);
}

// Keeps a log line on one line whatever the note holds.
std::string OneWord(std::string_view text) {
  std::string word;
  // Each blank, tab or line break becomes an underscore, so "no reply" gives "no_reply"; an empty
  // text gives "-" so the field is never blank.
  for (char c : text) word += (c == ' ' || c == '\n' || c == '\r' || c == '\t') ? '_' : c;
  return word.empty() ? "-" : word;
}

}  // namespace

TrafficLog::~TrafficLog() {
  // Standard output is not closed, since Open only borrowed it.
  if (file_ != nullptr && file_ != stdout) std::fclose(file_);
}

bool TrafficLog::Open(const std::string& path) {
  file_ = path == "-" ? stdout : std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void TrafficLog::Stamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  // Splits microseconds into whole seconds and a six-digit zero-padded remainder, so 5000042 µs
  // prints "5.000042 ".
  std::fprintf(file_, "%lld.%06lld ", static_cast<long long>(micros / 1000000),
               static_cast<long long>(micros % 1000000));
}

void TrafficLog::Received(uint32_t source_ip, uint16_t source_port, uint32_t destination_ip,
                          std::span<const uint8_t> datagram, size_t real_length,
                          uint16_t local_port) {
  if (file_ == nullptr) return;
  std::string word;
  // The cmd word comes from at most the first nine bytes: each lowercase ASCII letter is kept and
  // anything else is shown as "?".
  for (size_t i = 0; i < datagram.size() && i < 9; ++i) {
    const char c = static_cast<char>(datagram[i]);
    word += (c >= 'a' && c <= 'z') ? c : '?';
  }
  Stamp();
  // len is the real length, which can exceed the hex that follows when the datagram was cut to the
  // buffer.
  std::fprintf(file_, "rx %s:%u > %s:%u len=%zu cmd=%s hex=", FormatIpv4(source_ip).c_str(),
               source_port, FormatIpv4(destination_ip).c_str(), local_port, real_length,
               word.empty() ? "-" : word.c_str());
  WriteHex(file_, datagram);
  std::fputc('\n', file_);
}

void TrafficLog::Sent(uint32_t source_ip, uint32_t destination_ip, uint16_t destination_port,
                      std::string_view mac, std::string_view note,
                      std::span<const uint8_t> datagram, uint16_t local_port) {
  if (file_ == nullptr) return;
  Stamp();
  std::fprintf(file_, "tx %s:%u > %s:%u len=%zu mac=%s note=%s hex=", FormatIpv4(source_ip).c_str(),
               local_port, FormatIpv4(destination_ip).c_str(), destination_port, datagram.size(),
               OneWord(mac).c_str(), OneWord(note).c_str());
  WriteHex(file_, datagram);
  std::fputc('\n', file_);
}

void TrafficLog::Note(std::string_view text) {
  if (file_ == nullptr) return;
  Stamp();
  std::fprintf(file_, "note %s\n", std::string(text).c_str());
}

void TrafficLog::Flush() {
  if (file_ != nullptr) std::fflush(file_);
}

}  // namespace camsim
