/*
 * Converts between UTF-8 and UTF-16 with the system's conversion functions, each in two calls: one
 * to measure the result and one to fill it.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace ardvix::platform::win32 {

std::wstring Widen(std::string_view utf8) {
  // Returns early because a zero length makes the conversion call fail.
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  // A failed measuring call returns zero, which gives an empty string rather than an error.
  std::wstring wide(static_cast<size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int length = static_cast<int>(utf16.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) {
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), needed, nullptr, nullptr);
  }
  return narrow;
}

}  // namespace ardvix::platform::win32
