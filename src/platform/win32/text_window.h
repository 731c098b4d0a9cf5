// A long text (a command's output) in a modal window of its own, read-only, with OK.
#pragma once

#include <windows.h>

#include <string>

namespace ardvix::platform::win32 {

void ShowTextDialog(HWND owner, const std::string& title, const std::string& utf8);

}  // namespace ardvix::platform::win32
