// The Windows CP949 codec (code page 949 of the system) against the cases the Linux codec's
// unit test holds, and the walk over every one- and two-byte text; run under Wine by
// tests/lab/wine_window_lab.py. Prints each failing case and exits 1 if any failed.
#include <cstdio>
#include <string>

#include "platform/text_codec.h"
#include "support/text_codec_cases.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

}  // namespace

int main() {
  using namespace ardvix::platform;
  int failures = 0;
  for (const auto& c : codec_cases::DecodeCases()) {
    const std::string got = Cp949ToUtf8(c.cp949);
    if (got != c.utf8) {
      std::printf("decode %s: got %s, want %s\n", c.name, Hex(got).c_str(), Hex(c.utf8).c_str());
      ++failures;
    }
  }
  for (const auto& c : codec_cases::EncodeCases()) {
    const auto got = Utf8ToCp949(c.utf8);
    if (got != c.cp949) {
      std::printf("encode %s: got %s, want %s\n", c.name, got ? Hex(*got).c_str() : "nothing",
                  c.cp949 ? Hex(*c.cp949).c_str() : "nothing");
      ++failures;
    }
  }
  const auto walk_failures = codec_cases::ExhaustiveDecodeFailures(
      [](const std::string& bytes) { return Cp949ToUtf8(bytes); });
  for (const auto& failure : walk_failures) {
    std::printf("decode walk: %s\n", failure.c_str());
    ++failures;
  }
  int syllables = 0;
  for (char32_t c = codec_cases::kFirstSyllable; c <= codec_cases::kLastSyllable; ++c) {
    const std::string utf8 = codec_cases::HangulSyllableUtf8(c);
    const auto bytes = Utf8ToCp949(utf8);
    if (!bytes || bytes->size() != 2 || Cp949ToUtf8(*bytes) != utf8) {
      if (failures < 20) std::printf("round trip U+%04X failed\n", static_cast<unsigned>(c));
      ++failures;
    }
    ++syllables;
  }
  std::printf("%d decode, %d encode cases and %d syllables checked: %d failures\n",
              static_cast<int>(codec_cases::DecodeCases().size()),
              static_cast<int>(codec_cases::EncodeCases().size()), syllables, failures);
  return failures == 0 ? 0 : 1;
}
