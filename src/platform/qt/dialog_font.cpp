/*
 * Picks the QFont a dialog template's font is drawn with, and derives dialog base units from that
 * font.
 */
#include "platform/qt/dialog_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace ardvix::platform::qt {

namespace {

constexpr int kSystemFontPoints = 9;

}  // namespace

QFont ChooseDialogFont(const std::string& family, int points) {
  const QString name = QString::fromStdString(family);
  // An empty family name is handled like "System": the template's point size is ignored and 9
  // points is used.
  if (name.compare(QStringLiteral("System"), Qt::CaseInsensitive) == 0 || name.isEmpty()) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kSystemFontPoints);
    return font;
  }
  // A point size of 0 or less falls back to 9.
  const int size = points > 0 ? points : kSystemFontPoints;
  if (QFontDatabase::hasFamily(name)) return QFont(name, size);
  QStringList stand_ins;
  for (const char* stand_in : {kLatinFamily, kKoreanFallbackFamily}) {
    if (QFontDatabase::hasFamily(QString::fromLatin1(stand_in))) {
      stand_ins << QString::fromLatin1(stand_in);
    }
  }
  QFont font(name, size);  // without stand-ins the font matcher finds the nearest it has
  font.setStyleHint(QFont::SansSerif);
  // Glyphs the first family lacks are taken from the next one, in this order.
  if (!stand_ins.isEmpty()) font.setFamilies(stand_ins);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters_width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits units;
  // Integer arithmetic: for letters 312 pixels wide, 312/26 = 12, then (12+1)/2 = 6.
  units.avg_char_width = (letters_width / 26 + 1) / 2;
  units.char_height = metrics.height();
  // Neither unit is ever below 1, even for a font that measures as empty.
  if (units.avg_char_width <= 0) units.avg_char_width = 1;
  if (units.char_height <= 0) units.char_height = 1;
  return units;
}

}  // namespace ardvix::platform::qt
