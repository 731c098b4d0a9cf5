/*
 * Fills and tracks the video settings dialog from one table, kLists. Each row of the table pairs a
 * drop-down's control id with the VideoSelection field it sets and with its item texts.
 * OnInitDialog loads every list and selects its first item. OnSelectionChange finds the row by
 * control id and stores the position through the member pointer, so a new list needs only a new
 * row.
 */
#include "window/video_set_dlg.h"

#include <span>

#include "window/video_set_template.h"

namespace ardvix::window {

namespace {

constexpr const char* kFrameRates[kFrameRateItems] = {"고화질", "고속화면"};
constexpr const char* kKeyFrames[kKeyFrameItems] = {"1", "2", "3", "4", "5"};
constexpr const char* kQualities[kQualityItems] = {"300 Kbps(권장)", "200 Kbps", "100 Kbps"};

struct ListItems {
  int id;
  // Points at the VideoSelection field that this list's position is written to.
  int VideoSelection::*index;
  std::span<const char* const> items;
};

const ListItems kLists[] = {
    {IDC_FRAME_RATE, &VideoSelection::frame_rate, kFrameRates},
    {IDC_KEY_FRAME_RATE, &VideoSelection::key_frame, kKeyFrames},
    {IDC_QUALITY, &VideoSelection::quality, kQualities},
};

}  // namespace

int CVideoSetDlg::DoModal(platform::UiBackend& ui, platform::Window* parent) {
  return RunDialog(ui, VideoSetTemplate(), parent);
}

void CVideoSetDlg::OnInitDialog() {
  for (const ListItems& list : kLists) {
    for (const char* item : list.items) wnd().AddItem(list.id, item);
    wnd().SelectItem(list.id, 0);
  }
  // Zeroing the fields matches the first items just selected, so selection() agrees with what is
  // shown even when the object is reused.
  selection_ = {};
}

void CVideoSetDlg::OnSelectionChange(int dropdown_id, int index) {
  for (const ListItems& list : kLists) {
    if (list.id != dropdown_id) continue;
    // Only a position that holds an item replaces the stored one.
    if (index >= 0 && index < static_cast<int>(list.items.size())) selection_.*list.index = index;
  }
}

}  // namespace ardvix::window
