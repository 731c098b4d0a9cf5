// The program's own name: the application name the desktop and the settings know it by, and
// the caption of every message box (the program file's name without extension).
#pragma once

namespace ardvix::app {

inline constexpr const char* kProgramName = "ardvix";

}  // namespace ardvix::app
