#include "platform/qt/window_memory.h"

#include <QSettings>
#include <QStringList>

namespace ardvix::platform::qt {

namespace {

constexpr int kLargestSide = 20000;  // no screen is larger; anything beyond is corrupt

QSettings OpenSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ardvix"),
                   QStringLiteral("ardvix"));
}

QString ColumnsKey(const QString& name, int list_id) {
  return QStringLiteral("%1/columns_%2").arg(name).arg(list_id);
}

// "90,120,70" as numbers; empty when any part is not a number.
QList<int> ParseWidths(const QString& text) {
  QList<int> widths;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int width = part.trimmed().toInt(&ok);
    if (!ok) return {};
    widths.append(width);
  }
  return widths;
}

}  // namespace

WindowLayout LoadWindowLayout(const QString& name, const QList<int>& list_ids) {
  WindowLayout layout;
  if (name.isEmpty()) return layout;
  QSettings settings = OpenSettings();
  const QSize size = settings.value(name + QStringLiteral("/size")).toSize();
  if (size.isValid() && size.width() <= kLargestSide && size.height() <= kLargestSide) {
    layout.size = size;
  }
  layout.maximized = settings.value(name + QStringLiteral("/maximized")).toBool();
  for (int id : list_ids) {
    // Written by hand without quotes, "90,120" reads as a list of texts.
    const QVariant value = settings.value(ColumnsKey(name, id));
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    const QList<int> widths = ParseWidths(text);
    if (!widths.isEmpty()) layout.column_widths[id] = widths;
  }
  return layout;
}

void SaveWindowLayout(const QString& name, const WindowLayout& layout) {
  if (name.isEmpty()) return;
  QSettings settings = OpenSettings();
  if (layout.size.isValid()) settings.setValue(name + QStringLiteral("/size"), layout.size);
  settings.setValue(name + QStringLiteral("/maximized"), layout.maximized);
  for (const auto& [id, widths] : layout.column_widths) {
    QStringList parts;
    for (int width : widths) parts.append(QString::number(width));
    settings.setValue(ColumnsKey(name, id), parts.join(QLatin1Char(',')));
  }
  settings.sync();
}

}  // namespace ardvix::platform::qt
