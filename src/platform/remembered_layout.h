// What a resizable window remembers between runs (its client size, whether it was
// maximised, the column widths of its lists), as plain values, and the rules that make a
// remembered value fit for use, for every window backend: each keeps the values where its
// system keeps settings (win32/layout_registry: the registry; qt/window_memory: the user's
// settings file). Everything is kept at 96 DPI, the unit the templates' pixel widths are
// given in, so that a layout saved on one screen reads back on another.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ardvix::platform {

inline constexpr int kLayoutDpi = 96;
inline constexpr int kLargestSide = 20000;  // no screen is larger; anything beyond is corrupt
inline constexpr int kMinColumnWidth = 8;
inline constexpr int kMaxColumnWidth = 2000;

struct Extent {
  int width = 0;
  int height = 0;
  bool operator==(const Extent&) const = default;
};

struct RememberedLayout {
  std::optional<Extent> client;  // at 96 DPI; none remembered (or unreadable)
  bool maximized = false;
  std::map<int, std::vector<int>> column_widths;  // by list control id, at 96 DPI
};

// "90,120,70".
std::string FormatColumnWidths(const std::vector<int>& widths);

// The widths of a text written by FormatColumnWidths, when it holds exactly `columns`
// numbers and each is a plausible column width; otherwise none (the list keeps its own).
std::vector<int> ParseColumnWidths(std::string_view text, size_t columns);

// A remembered side read back: within 1..kLargestSide, else none.
std::optional<Extent> PlausibleExtent(long long width, long long height);

// Pixels at `dpi` from 96-DPI units and back (rounded to nearest).
int ToDpi(int value, int dpi);
int FromDpi(int pixels, int dpi);

// The client size (pixels) to give a window whose remembered client size is `remembered`
// (96 DPI), shown at `dpi`: never below the template's size `minimum`, and cut to the room
// the screen has (`available`), though never below `minimum` either.
Extent FitClientSize(Extent remembered, int dpi, Extent minimum, Extent available);

}  // namespace ardvix::platform
