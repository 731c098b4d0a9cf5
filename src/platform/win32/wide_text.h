// UTF-8 (the program's texts) to UTF-16 (what the Win32 API takes) and back.
#pragma once

#include <string>
#include <string_view>

namespace ardvix::platform::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace ardvix::platform::win32
