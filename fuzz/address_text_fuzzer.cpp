// The operator's address text (an address as the device list shows it) into the four parts
// of an address field. Any text gives four parts; a plain dotted quad gives its own numbers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "window/address_text.h"

namespace {

// The four numbers of "a.b.c.d" with 1 to 3 digits each, all at most 255; false otherwise.
bool PlainDottedQuad(std::string_view text, int (&parts)[4]) {
  int part = 0, digits = 0, value = 0;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (++digits > 3) return false;
      value = value * 10 + (ch - '0');
    } else if (ch == '.' && digits > 0 && part < 3) {
      parts[part++] = value;
      digits = value = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || part != 3) return false;
  parts[3] = value;
  for (int p : parts) {
    if (p > 255) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parts = ardvix::window::AddressTextToParts(text);
  int expected[4];
  if (PlainDottedQuad(text, expected)) {
    for (int i = 0; i < 4; ++i) {
      if (parts[i] != expected[i]) {
        std::fprintf(stderr, "address text: part %d of a plain dotted quad differs\n", i);
        std::abort();
      }
    }
  }
  return 0;
}
