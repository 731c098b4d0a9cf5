// The "Re-address cameras" dialog: ids and template.
#pragma once

#include "platform/dialog_template.h"

namespace ardvix::window {

// The id given to the template ReaddressTemplate returns.
inline constexpr int IDD_READDRESS_DIALOG = 140;
// The control ids follow, one for each control that code reads or sets; the labels take none.
inline constexpr int IDC_RA_FIRST = 1101;
inline constexpr int IDC_RA_MASK = 1102;
inline constexpr int IDC_RA_GATEWAY = 1103;
inline constexpr int IDC_RA_PASSWORD = 1104;
inline constexpr int IDC_RA_START = 1105;
inline constexpr int IDC_RA_SAVE = 1106;
inline constexpr int IDC_RA_RESULTS = 1107;
inline constexpr int IDC_RA_PROGRESS = 1108;
inline constexpr int IDC_RA_STATUS = 1109;
inline constexpr int IDC_RA_IMPORT = 1110;

// Columns of the results table.
inline constexpr int kRaMacColumn = 0;
inline constexpr int kRaOldColumn = 1;
inline constexpr int kRaNewColumn = 2;
inline constexpr int kRaResultColumn = 3;

// The template is built on the first call, and later calls return the same object, which lives
// until the program ends.
const platform::DialogTemplate& ReaddressTemplate();

}  // namespace ardvix::window
