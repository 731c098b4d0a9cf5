// The remembered layout of a window in the operator's own part of the registry:
// HKCU\Software\Ardvix\<settings name>, values "width" and "height" (REG_DWORD, the client
// size at 96 DPI), "maximized" (REG_DWORD 0 or 1) and "columns_<list id>" (REG_SZ,
// "90,120,70" at 96 DPI). A value that is missing, of another type or out of range is
// left out, and the window keeps its template's size or the list its own widths.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/remembered_layout.h"

namespace ardvix::platform::win32 {

// lists: (list control id, number of its columns) of the lists whose widths are wanted.
RememberedLayout ReadLayout(const std::string& name,
                            const std::vector<std::pair<int, size_t>>& lists);
// Writes what layout holds (no size when it has none); false when the key could not be
// written (the layout is then simply not remembered).
bool WriteLayout(const std::string& name, const RememberedLayout& layout);

}  // namespace ardvix::platform::win32
