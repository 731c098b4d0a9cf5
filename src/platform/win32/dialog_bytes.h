// A DialogTemplate as the bytes of an in-memory DLGTEMPLATEEX, for CreateDialogIndirectParamW:
// Windows itself then lays the controls out in dialog units of the template's font and
// creates them with their own classes (buttons, edits, SysListView32, SysIPAddress32, ...).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/dialog_template.h"

namespace ardvix::platform::win32 {

// DWORD-aligned bytes; pass data() as the LPCDLGTEMPLATEW. The window starts hidden.
std::vector<WORD> BuildDialogTemplate(const DialogTemplate& tmpl);

// The window styles of one control (what the template's style bits mean on Windows).
DWORD ControlStyle(const ControlTemplate& control);

}  // namespace ardvix::platform::win32
