// The commands whose buttons the main window keeps hidden: video settings for the selected
// device, find by MAC, saving the list and help. The window's own menu and the row menu
// offer them; each item's command is its button's id, so choosing it runs exactly what a
// click on the button would, and each item follows its button's enabled state ("Video
// settings..." only while a device is selected).
#pragma once

#include <algorithm>
#include <vector>

#include "platform/window.h"
#include "window/control_ids.h"

namespace ardvix::window {

inline std::vector<platform::ListMenuItem> HiddenButtonMenuItems() {
  return {{IDC_VIDEO_SET, "&Video settings...", "", IDC_VIDEO_SET},
          {IDC_FIND_CAM, "&Find by MAC...", "", IDC_FIND_CAM},
          {IDC_SAVE, "Save &list", "", IDC_SAVE},
          {IDC_HELP, "&Help", "", IDC_HELP}};
}

inline bool IsHiddenButtonCommand(int command) {
  const auto items = HiddenButtonMenuItems();
  return std::any_of(items.begin(), items.end(), [command](const platform::ListMenuItem& item) {
    return item.command == command;
  });
}

}  // namespace ardvix::window
