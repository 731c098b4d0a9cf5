/*
 * Turns column widths into comma-separated text and back, checks that a remembered size is
 * plausible, scales values between 96 DPI and a screen's DPI with rounding, and fits a remembered
 * client size between the template's minimum and the room the screen has.
 */
#include "platform/remembered_layout.h"

#include <algorithm>
#include <charconv>

namespace ardvix::platform {

std::string FormatColumnWidths(const std::vector<int>& widths) {
  std::string text;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(widths[i]);
  }
  return text;
}

std::vector<int> ParseColumnWidths(std::string_view text, size_t columns) {
  std::vector<int> widths;
  for (;;) {
    const size_t comma = text.find(',');
    // With no comma left, substr takes the rest of the text.
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    int width = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), width);
    // One bad part rejects the whole text: "90,,120" has an empty part, "90x" leaves characters
    // unread, and "5" is below the least width.
    if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
        width < kMinColumnWidth || width > kMaxColumnWidth) {
      return {};
    }
    widths.push_back(width);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (widths.size() != columns) return {};
  return widths;
}

std::optional<Extent> PlausibleExtent(long long width, long long height) {
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return {};
  return Extent{static_cast<int>(width), static_cast<int>(height)};
}

namespace {

int Scale(int value, int mul, int div) {
  // A divisor of 0 or less leaves the value unscaled, as FromDpi with dpi 0 would give.
  if (div <= 0) return value;
  const long long product = static_cast<long long>(value) * mul;
  // Adding half the divisor before truncating rounds to nearest, away from zero on halves: 75 at
  // 120 DPI gives (9000 + 48) / 96 = 94.
  return static_cast<int>((product >= 0 ? product + div / 2 : product - div / 2) / div);
}

}  // namespace

int ToDpi(int value, int dpi) { return Scale(value, dpi, kLayoutDpi); }

int FromDpi(int pixels, int dpi) { return Scale(pixels, kLayoutDpi, dpi); }

Extent FitClientSize(Extent remembered, int dpi, Extent minimum, Extent available) {
  // Remembered 600 shown at 144 DPI wants 900; with minimum 500 and room 800 it gets 800, with
  // room 400 it still gets 500, and a room of 0 or less sets no cap.
  const auto fit = [](int wanted, int least, int room) {
    int side = std::max(wanted, least);
    if (room > 0) side = std::min(side, room);
    return std::max(side, least);
  };
  return {fit(ToDpi(remembered.width, dpi), minimum.width, available.width),
          fit(ToDpi(remembered.height, dpi), minimum.height, available.height)};
}

}  // namespace ardvix::platform
