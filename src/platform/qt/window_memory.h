// What a resizable window remembers between runs, in the operator's own settings
// (QSettings: ~/.config/ardvix/ardvix.conf): its size, whether it was maximised, and the
// column widths of its lists, under the window's settings name. What is fit for use is
// decided by the rules of platform/remembered_layout.h.
#pragma once

#include <QString>
#include <map>

#include "platform/remembered_layout.h"

namespace ardvix::platform::qt {

// Reads what is remembered under name; anything unreadable or implausible is left out. The
// lists whose widths are wanted are given by id, with their number of columns.
RememberedLayout LoadWindowLayout(const QString& name, const std::map<int, size_t>& list_columns);
void SaveWindowLayout(const QString& name, const RememberedLayout& layout);

}  // namespace ardvix::platform::qt
