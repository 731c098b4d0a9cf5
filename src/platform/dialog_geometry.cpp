/*
 * Computes a control's box by adding the window's growth beyond its template size to its width,
 * height or top, as its style bits ask.
 */
#include "platform/dialog_geometry.h"

#include <algorithm>

#include "platform/dialog_template.h"

namespace ardvix::platform {

ControlBox PlaceControl(const ControlBox& base, uint32_t style, int base_width, int base_height,
                        int client_width, int client_height) {
  // A smaller window clamps to 0: client 300 against base 400 adds nothing.
  const int grown_x = std::max(0, client_width - base_width);
  const int grown_y = std::max(0, client_height - base_height);
  ControlBox box = base;
  if (style & kStretchRight) box.width += grown_x;
  if (style & kStretchBottom) box.height += grown_y;
  if (style & kMoveDown) box.top += grown_y;
  return box;
}

}  // namespace ardvix::platform
