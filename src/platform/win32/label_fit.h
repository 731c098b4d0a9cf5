// Room for a static label whose text does not fit the box its template gives it, as happens
// when the dialog font is wider than the one the template was drawn with (a Latin text in a
// substituted Korean face): the label first widens to its right, as far as the next control
// on its row; a text still too long then wraps onto more lines, the label growing about its
// middle between the controls above and below it. A text that fits its box, on one line or
// wrapped as a box of several lines lets it, is left alone. Plain geometry (client pixels),
// no Win32.
#pragma once

#include <functional>
#include <vector>

namespace ardvix::platform::win32 {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Box&) const = default;
};

// label: the label's box; text_width: its text on one line; wrapped_height(width): the height
// of its text wrapped to width; others: every other control's box; client_width/height: the
// window's client area; gap: the space kept to a neighbour.
Box FitLabel(Box label, int text_width, const std::function<int(int)>& wrapped_height,
             const std::vector<Box>& others, int client_width, int client_height, int gap);

}  // namespace ardvix::platform::win32
