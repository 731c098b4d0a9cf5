/*
 * Grows a label's box in two steps. First it widens to the right, up to the nearest control
 * sharing its rows or up to the client edge. Then, if the wrapped text is still too tall, it grows
 * up and down between the nearest controls above and below in its columns. Boxes are half-open, so
 * right and bottom are exclusive.
 */
#include "platform/win32/label_fit.h"

#include <algorithm>

namespace ardvix::platform::win32 {

namespace {

bool SharesRows(const Box& a, const Box& b) { return a.top < b.bottom && b.top < a.bottom; }

bool SharesColumns(const Box& a, const Box& b) { return a.left < b.right && b.left < a.right; }

}  // namespace

Box FitLabel(Box label, int text_width, const std::function<int(int)>& wrapped_height,
             const std::vector<Box>& others, int client_width, int client_height, int gap) {
  // A text that fits its box on one line, or wrapped as the box already lets it wrap.
  if (text_width <= label.width() || wrapped_height(label.width()) <= label.height()) {
    return label;
  }

  int right_limit = client_width - gap;
  for (const Box& other : others) {
    // The - 1 also counts a control that starts in the label's last column as being to its right.
    if (other.left >= label.right - 1 && SharesRows(label, other)) {
      right_limit = std::min(right_limit, other.left - gap);
    }
  }
  // The label never narrows: it takes the text's width capped by the limit, or keeps its own width
  // if that is larger.
  label.right = std::max(label.right, std::min(label.left + text_width, right_limit));
  if (text_width <= label.width()) return label;

  const int height = wrapped_height(label.width());
  if (height <= label.height()) return label;
  int top_limit = 0;
  int bottom_limit = client_height;
  for (const Box& other : others) {
    if (!SharesColumns(label, other) || SharesRows(label, other)) continue;
    if (other.bottom <= label.top) top_limit = std::max(top_limit, other.bottom + gap);
    if (other.top >= label.bottom) bottom_limit = std::min(bottom_limit, other.top - gap);
  }
  // Centred on the label's own middle, moved to stay within the room it has.
  const int middle = (label.top + label.bottom) / 2;
  // For example, a label spanning 100..120 (middle 110) needing height 40, with limits 0..125: top
  // is 90, bottom is capped at 125, and top is pulled back to 85.
  int top = std::max(top_limit, middle - height / 2);
  const int bottom = std::min(bottom_limit, top + height);
  top = std::max(top_limit, std::min(top, bottom - height));
  // The box only grows: the new span is merged with the old one.
  if (bottom > label.bottom || top < label.top) {
    label.top = std::min(top, label.top);
    label.bottom = std::max(bottom, label.bottom);
  }
  return label;
}

}  // namespace ardvix::platform::win32
