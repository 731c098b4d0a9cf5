// Rules of a dialog that follow from its template alone, written once for every window
// backend: which radio buttons make one group, and which button Enter presses.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/dialog_template.h"

namespace ardvix::platform {

// The indices (into controls) of the radio buttons in the group of controls[index], itself
// included when it is one. A group runs from a control marked kGroup to the next so marked
// (the first control starts one too), as Windows' dialogs group them; the other kinds of
// control in between belong to no group.
std::vector<size_t> RadioGroupMembers(const std::vector<ControlTemplate>& controls, size_t index);

// The button Enter presses: the first default push button, or, without one, kIdOk.
int DefaultButtonId(const std::vector<ControlTemplate>& controls);

}  // namespace ardvix::platform
