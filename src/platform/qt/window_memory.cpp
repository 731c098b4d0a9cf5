/*
 * Keeps a window's remembered layout in QSettings, in a group named by the window's settings name:
 * its size, whether it was maximised, and one comma-separated text of widths per list. Loading
 * passes what it reads through PlausibleExtent and ParseColumnWidths; an empty name loads an empty
 * layout and saves nothing.
 */
#include "platform/qt/window_memory.h"

#include <QSettings>
#include <QSize>
#include <QStringList>

namespace ardvix::platform::qt {

namespace {

QSettings OpenSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ardvix"),
                   QStringLiteral("ardvix"));
}

QString ColumnsKey(const QString& name, int list_id) {
  // With name "main" and list 1001 the key is "main/columns_1001".
  return QStringLiteral("%1/columns_%2").arg(name).arg(list_id);
}

}  // namespace

RememberedLayout LoadWindowLayout(const QString& name, const std::map<int, size_t>& list_columns) {
  RememberedLayout layout;
  if (name.isEmpty()) return layout;
  QSettings settings = OpenSettings();
  // A missing or unreadable size gives an invalid QSize, which leaves client empty.
  const QSize size = settings.value(name + QStringLiteral("/size")).toSize();
  if (size.isValid()) layout.client = PlausibleExtent(size.width(), size.height());
  // A missing key reads as false.
  layout.maximized = settings.value(name + QStringLiteral("/maximized")).toBool();
  for (const auto& [id, columns] : list_columns) {
    // Written by hand without quotes, "90,120" reads as a list of texts.
    const QVariant value = settings.value(ColumnsKey(name, id));
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    std::vector<int> widths = ParseColumnWidths(text.toStdString(), columns);
    // Widths that fail to parse, or whose count differs from the list's columns, are left out: the
    // list keeps its own.
    if (!widths.empty()) layout.column_widths[id] = std::move(widths);
  }
  return layout;
}

void SaveWindowLayout(const QString& name, const RememberedLayout& layout) {
  if (name.isEmpty()) return;
  QSettings settings = OpenSettings();
  // Without a client size the size saved earlier stays as it was.
  if (layout.client) {
    settings.setValue(name + QStringLiteral("/size"),
                      QSize(layout.client->width, layout.client->height));
  }
  settings.setValue(name + QStringLiteral("/maximized"), layout.maximized);
  for (const auto& [id, widths] : layout.column_widths) {
    settings.setValue(ColumnsKey(name, id), QString::fromStdString(FormatColumnWidths(widths)));
  }
  // Writes the file now rather than whenever the settings object is dropped.
  settings.sync();
}

}  // namespace ardvix::platform::qt
