// The main window with its state and device list open to reading, for the tests that check
// what a flow left behind.
#pragma once

#include "window/finder_dlg.h"

namespace ardvix::testing {

class InspectedFinderDlg : public window::CFinderDlg {
 public:
  using CFinderDlg::CFinderDlg;
  using CFinderDlg::device_list;
  using CFinderDlg::state;
  using CFinderDlg::video_settings;
};

}  // namespace ardvix::testing
