/*
 * Derives radio groups and the button Enter presses from a template's control table alone.
 */
#include "platform/dialog_rules.h"

#include "platform/window.h"

namespace ardvix::platform {

std::vector<size_t> RadioGroupMembers(const std::vector<ControlTemplate>& controls, size_t index) {
  std::vector<size_t> members;
  if (index >= controls.size()) return members;
  // Walks back to the nearest kGroup control, or to index 0, then forward to the next kGroup; with
  // kGroup on 0 and 3, index 2 yields the radios among 0..2.
  size_t first = index;
  while (first > 0 && (controls[first].style & kGroup) == 0) --first;
  for (size_t i = first; i < controls.size(); ++i) {
    if (i > first && (controls[i].style & kGroup) != 0) break;
    if (controls[i].kind == ControlKind::kRadioButton) members.push_back(i);
  }
  return members;
}

int DefaultButtonId(const std::vector<ControlTemplate>& controls) {
  for (const ControlTemplate& control : controls) {
    if (control.kind == ControlKind::kDefPushButton) return control.id;
  }
  return kIdOk;
}

}  // namespace ardvix::platform
