// What a resizable window remembers between runs, in the operator's own settings
// (QSettings: ~/.config/ardvix/ardvix.conf): its size, whether it was maximised, and the
// column widths of its lists, under the window's settings name.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <map>

namespace ardvix::platform::qt {

struct WindowLayout {
  QSize size;  // invalid: none remembered
  bool maximized = false;
  std::map<int, QList<int>> column_widths;  // by list control id
};

// Reads what is remembered under name; anything unreadable is left out. The lists whose
// widths are wanted are given by id.
WindowLayout LoadWindowLayout(const QString& name, const QList<int>& list_ids);
void SaveWindowLayout(const QString& name, const WindowLayout& layout);

}  // namespace ardvix::platform::qt
