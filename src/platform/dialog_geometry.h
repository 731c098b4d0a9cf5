// Where a control of a resizable dialog goes when the window is larger than its template:
// the one rule of the stretch and anchor styles (kStretchRight, kStretchBottom, kMoveDown),
// which every window backend applies to its native controls. A window smaller than its
// template leaves every control where the template put it.
#pragma once

#include <cstdint>

namespace ardvix::platform {

// A control's box in pixels of the client area.
struct ControlBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ControlBox&) const = default;
};

// The box of a control whose box at the template's client size (base_width x base_height)
// is base, in a client area of client_width x client_height.
ControlBox PlaceControl(const ControlBox& base, uint32_t style, int base_width, int base_height,
                        int client_width, int client_height);

}  // namespace ardvix::platform
