// What the text codec computes without the system's converter, the same on every system.
#include "platform/text_codec.h"

namespace ardvix::platform {

size_t Cp949Length(std::string_view utf8) {
  size_t bytes = 0;
  for (char c : utf8) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      bytes += 1;
    } else if ((b & 0xC0) != 0x80) {
      bytes += 2;  // every CP949 character outside ASCII is two bytes
    }
  }
  return bytes;
}

}  // namespace ardvix::platform
