// The font a dialog is drawn with, and the dialog base units derived from it.
#pragma once

#include <QFont>
#include <string>

#include "platform/dialog_template.h"

namespace ardvix::platform::qt {

// Where a template asks for a font that is not installed, its texts are drawn with a
// sans-serif face whose digits and dots stay clear at 9 points (addresses must not read
// "10,77,1,10"), and Hangul, which that face lacks, comes from a Korean face. At 9 points
// the condensed face gives the same dialog base units as the Korean face alone and its
// texts are no wider, so layouts keep their size and labels still fit.
inline constexpr const char* kLatinFamily = "DejaVu Sans Condensed";
inline constexpr const char* kKoreanFallbackFamily = "NanumGothic";

// The template's font when it is installed. "System" stands for the Windows system font,
// which has one size whatever the template asks, so it becomes the sans-serif default. Any
// other missing family becomes the Latin face with the Korean one behind it, at the same
// size; when neither is installed the font matcher picks the nearest sans-serif face.
QFont ChooseDialogFont(const std::string& family, int points);

// Average character width and height of a font, as Windows derives dialog base units:
// the width of the 52 Latin letters halved twice with rounding, and the full line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace ardvix::platform::qt
