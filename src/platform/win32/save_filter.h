// A file dialog filter written as the window interface takes it ("CSV files (*.csv)", several
// joined by ";;") in the form GetSaveFileNameW takes: pairs of display text and patterns,
// each ended by a NUL, the whole ended by another NUL.
#pragma once

#include <string>
#include <string_view>

namespace ardvix::platform::win32 {

struct SaveFilter {
  std::wstring filter;             // "CSV files (*.csv)\0*.csv\0\0"
  std::wstring default_extension;  // "csv": what the dialog adds to a name typed without one
};

SaveFilter SaveFilterOf(std::string_view filter);

}  // namespace ardvix::platform::win32
