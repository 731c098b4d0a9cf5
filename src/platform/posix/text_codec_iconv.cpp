// CP949 through the C library's iconv. The conversion descriptor is opened per call, so the
// functions share no state between threads; texts that are plain ASCII, the common case,
// never reach iconv, since CP949 and ASCII agree on every byte below 0x80.
//
// Decoding hands iconv one two-byte character at a time and reads nothing of what iconv
// says about where it stopped: glibc may take both bytes of a pair that names no character
// and still report EILSEQ, which a loop that trusts the stop position turns into a read past
// the end of the text. Here every step is decided on the text's own bytes, as the Windows
// codec decides it.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>

#include "platform/text_codec.h"

namespace ardvix::platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr char kCp949[] = "CP949";
constexpr char kUtf8[] = "UTF-8";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`, appending to `out`; false (with `out` as it was) when iconv
  // refused any of it or left any of it unconverted.
  bool ConvertWhole(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh start after a refusal
    const size_t kept = out.size();
    char* in_at = const_cast<char*>(in.data());  // iconv does not write through it
    size_t in_left = in.size();
    while (in_left > 0) {
      char chunk[256];
      char* out_at = chunk;
      size_t out_left = sizeof chunk;
      const size_t result = iconv(cd_, &in_at, &in_left, &out_at, &out_left);
      const int error = result == static_cast<size_t>(-1) ? errno : 0;
      out.append(chunk, static_cast<size_t>(out_at - chunk));
      if (error != 0 && error != E2BIG) {
        out.resize(kept);
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Whether `utf8` is exactly one well-formed UTF-8 character (what one CP949 pair gives).
bool IsOneCharacter(std::string_view utf8) {
  if (utf8.empty()) return false;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const size_t length = b(0) < 0x80                    ? 1
                        : b(0) >= 0xC2 && b(0) <= 0xDF ? 2
                        : b(0) >= 0xE0 && b(0) <= 0xEF ? 3
                                                       : 0;
  if (length == 0 || utf8.size() != length) return false;
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return false;
  }
  if (length == 3) {
    const uint32_t c = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) {
  if (IsAscii(cp949)) return std::string(cp949);
  std::string out;
  Converter converter(kUtf8, kCp949);
  size_t at = 0;
  while (at < cp949.size()) {
    const unsigned char first = static_cast<unsigned char>(cp949[at]);
    if (first < 0x80) {
      out.push_back(static_cast<char>(first));
      ++at;
      continue;
    }
    if (IsLeadByte(first) && cp949.size() - at >= 2) {
      std::string character;
      if (converter.ok() && converter.ConvertWhole(cp949.substr(at, 2), character) &&
          IsOneCharacter(character)) {
        out += character;
        at += 2;
        continue;
      }
      // A lead byte with a non-ASCII trail byte is a pair that names no character: both
      // go. Otherwise only the lead byte goes, so an ASCII byte after it is still shown.
      out.append(kReplacement);
      at += IsLeadByte(static_cast<unsigned char>(cp949[at + 1])) ? 2 : 1;
      continue;
    }
    // A byte that starts no character (0x80, 0xFF), or a lead byte cut off at the end.
    out.append(kReplacement);
    ++at;
  }
  return out;
}

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Converter converter(kCp949, kUtf8);
  std::string out;
  if (!converter.ok() || !converter.ConvertWhole(utf8, out)) return std::nullopt;
  return out;
}

}  // namespace ardvix::platform
