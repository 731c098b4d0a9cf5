// CP949 through Windows' own code page 949 tables. Decoding goes one character at a time,
// so a bad byte is replaced exactly as the Linux codec replaces it and nothing is dropped.
#include <windows.h>

#include <algorithm>

#include "platform/text_codec.h"
#include "platform/win32/wide_text.h"

namespace ardvix::platform {

namespace {

constexpr UINT kCodePage = 949;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The UTF-16 of one two-byte CP949 character, or empty when the pair names none. Only one
// character of the Basic Multilingual Plane counts (every CP949 pair names one): anything
// else a system's tables might give for two bytes is no character of this pair.
std::wstring DecodePair(const char* pair) {
  wchar_t wide[2] = {};
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, pair, 2, wide, 2);
  if (n != 1 || wide[0] == 0 || (wide[0] >= 0xD800 && wide[0] <= 0xDFFF)) return {};
  return std::wstring(wide, 1);
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) {
  if (IsAscii(cp949)) return std::string(cp949);
  std::string out;
  while (!cp949.empty()) {
    const unsigned char first = static_cast<unsigned char>(cp949[0]);
    if (first < 0x80) {
      out.push_back(static_cast<char>(first));
      cp949.remove_prefix(1);
      continue;
    }
    if (IsLeadByte(first) && cp949.size() >= 2) {
      const std::wstring wide = DecodePair(cp949.data());
      if (!wide.empty()) {
        out += win32::Narrow(wide);
        cp949.remove_prefix(2);
        continue;
      }
      // A lead byte with a non-ASCII trail byte is a pair that names no character: both
      // go. Otherwise only the lead byte goes, so an ASCII byte after it is still shown.
      out.append(kReplacement);
      cp949.remove_prefix(IsLeadByte(static_cast<unsigned char>(cp949[1])) ? 2 : 1);
      continue;
    }
    out.append(kReplacement);
    cp949.remove_prefix(1);
  }
  return out;
}

std::optional<std::string> Utf8ToCp949(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const int checked = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, 0);
  if (checked <= 0) return std::nullopt;
  const std::wstring wide = win32::Widen(utf8);
  BOOL lossy = FALSE;
  const int needed = WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
  if (needed <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), needed,
                      nullptr, nullptr);
  return out;
}

}  // namespace ardvix::platform
