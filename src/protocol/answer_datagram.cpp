/*
 * Reads the fixed answer layout. The code byte and the echoed requester text are bounds-checked
 * against the received size. Announcement fields are cut from fixed offsets with TextUpToZero, so
 * a short datagram gives empty fields instead of reading past its end.
 */
#include "protocol/answer_datagram.h"

#include <algorithm>
#include <cstring>

namespace ardvix::protocol {

std::string TextUpToZero(std::span<const uint8_t> buffer, size_t offset, size_t width) {
  if (offset >= buffer.size()) return {};
  // end is capped at the buffer size, so a width past the end only shortens the text: offset 140,
  // width 6 on a 143-byte buffer reads bytes 140 to 142.
  const size_t end = std::min(buffer.size(), offset + width);
  const auto first = buffer.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto last = std::find(first, buffer.begin() + static_cast<std::ptrdiff_t>(end), 0);
  return std::string(first, last);
}

bool EchoMatches(std::span<const uint8_t> buffer, std::string_view local_text) {
  // A buffer too short to hold the whole echo is refused before memcmp reads it.
  if (buffer.size() < kEchoOffset + local_text.size()) return false;
  return std::memcmp(buffer.data() + kEchoOffset, local_text.data(), local_text.size()) == 0;
}

std::optional<uint8_t> MatchAnswer(std::span<const uint8_t> buffer, std::string_view local_text,
                                   std::initializer_list<uint8_t> codes) {
  if (buffer.size() <= kAnswerCodeOffset) return std::nullopt;
  const uint8_t code = buffer[kAnswerCodeOffset];
  if (std::find(codes.begin(), codes.end(), code) == codes.end()) return std::nullopt;
  if (!EchoMatches(buffer, local_text)) return std::nullopt;
  return code;
}

DeviceRecord ParseAnnouncement(std::span<const uint8_t> buffer, const std::string& source_address) {
  DeviceRecord r;
  r.ipAddress = source_address;
  r.subnetMask = TextUpToZero(buffer, 34, 15);
  r.gateway = TextUpToZero(buffer, 19, 15);
  r.bootProto = TextUpToZero(buffer, 50, 6);
  r.id = TextUpToZero(buffer, 60, 10);
  // The MAC text runs from byte 0 to the first zero byte and is then cut to 17 characters.
  r.macAddress = TextUpToZero(buffer, 0, buffer.size()).substr(0, 17);
  r.webPort = TextUpToZero(buffer, 140, 6);
  // An empty port field gives "Upgrade": this happens when byte 140 is zero or the buffer is 140
  // bytes or shorter.
  if (r.webPort.empty()) r.webPort = "Upgrade";
  return r;
}

}  // namespace ardvix::protocol
