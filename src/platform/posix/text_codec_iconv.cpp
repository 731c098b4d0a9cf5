// CP949 through the C library's iconv. The conversion descriptor is opened per call, so the
// functions share no state between threads; texts that are plain ASCII, the common case,
// never reach iconv, since CP949 and ASCII agree on every byte below 0x80.
#include <errno.h>
#include <iconv.h>

#include <algorithm>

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

  // Converts from `in` as far as it can, appending to `out`. Returns 0 when all of `in` was
  // converted, otherwise the errno that stopped it (EILSEQ, EINVAL) with `in` at the byte
  // that could not be converted.
  int Convert(std::string_view& in, std::string& out) {
    while (!in.empty()) {
      char chunk[256];
      char* in_at = const_cast<char*>(in.data());  // iconv does not write through it
      size_t in_left = in.size();
      char* out_at = chunk;
      size_t out_left = sizeof chunk;
      const size_t result = iconv(cd_, &in_at, &in_left, &out_at, &out_left);
      const int error = result == static_cast<size_t>(-1) ? errno : 0;
      out.append(chunk, static_cast<size_t>(out_at - chunk));
      in.remove_prefix(in.size() - in_left);
      if (error != 0 && error != E2BIG) return error;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// How many bytes the replacement character stands for at the start of `bad`. A lead byte
// with a non-ASCII trail byte is a pair that names no character: both go. Otherwise only
// the first byte goes, so that an ASCII byte after a stray lead byte is still shown.
size_t BadLength(std::string_view bad) {
  if (bad.size() >= 2 && IsLeadByte(static_cast<unsigned char>(bad[0])) &&
      IsLeadByte(static_cast<unsigned char>(bad[1]))) {
    return 2;
  }
  return 1;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) {
  if (IsAscii(cp949)) return std::string(cp949);
  std::string out;
  Converter converter(kUtf8, kCp949);
  while (!cp949.empty()) {
    if (converter.ok() && converter.Convert(cp949, out) == 0) break;
    // Without a converter every non-ASCII byte is shown replaced, and nothing is lost.
    const unsigned char first = static_cast<unsigned char>(cp949[0]);
    if (!converter.ok() && first < 0x80) {
      out.push_back(static_cast<char>(first));
      cp949.remove_prefix(1);
      continue;
    }
    out.append(kReplacement);
    cp949.remove_prefix(converter.ok() ? BadLength(cp949) : 1);
  }
  return out;
}

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Converter converter(kCp949, kUtf8);
  std::string out;
  if (!converter.ok() || converter.Convert(utf8, out) != 0) return std::nullopt;
  return out;
}

}  // namespace ardvix::platform
