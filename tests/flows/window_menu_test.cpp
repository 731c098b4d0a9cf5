// The commands whose buttons the window keeps hidden (video settings, find by MAC, save the
// list, help), reached from the window's own menu and from the row menu: each item runs
// what its button would, and "Video settings..." only for a selected device.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

class WindowMenuTest : public MainWindowTest {
 protected:
  // Each box the commands open is recorded by its template id and closed again.
  void RecordBoxes() {
    for (int id : {IDD_VIDEOSET_DIALOG, IDD_FINDIP_DIALOG, IDD_HELP_DIALOG}) {
      env.backend.SetModalScript(id, [this, id](HeadlessWindow& box) {
        opened_.push_back(id);
        box.PressEscape();
      });
    }
  }
  static std::vector<ListedDevice> Cameras() {
    return {
        {{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"}, "10.1.1.21"},
        {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "dhcp", "cam2", "80"}, "10.1.1.22"}};
  }
  std::vector<int> opened_;
};

TEST_F(WindowMenuTest, BothMenusOfferTheHiddenButtonsCommandsWithAccessKeys) {
  const std::vector<std::pair<int, std::string>> commands = {{IDC_VIDEO_SET, "&Video settings..."},
                                                             {IDC_FIND_CAM, "&Find by MAC..."},
                                                             {IDC_SAVE, "Save &list"},
                                                             {IDC_HELP, "&Help"}};
  RunWindow([&](HeadlessWindow& w) {
    auto window_menu = w.system_menu();
    ASSERT_EQ(window_menu.size(), 5u);
    EXPECT_EQ(window_menu.back(), (std::pair<int, std::string>{IDM_ABOUTBOX, "Zell 정보(&A)..."}));
    window_menu.pop_back();
    EXPECT_EQ(window_menu, commands);

    const auto row_menu = w.RowMenu(IDC_DEVICE_LIST);
    ASSERT_EQ(row_menu.size(), 4u + 1u + commands.size());
    EXPECT_EQ(row_menu[4].command, 0);  // a separator after the row's own commands
    for (size_t i = 0; i < commands.size(); ++i) {
      EXPECT_EQ(row_menu[5 + i].command, commands[i].first);
      EXPECT_EQ(row_menu[5 + i].text, commands[i].second);
    }
    // The buttons themselves stay hidden.
    for (const auto& [id, text] : commands) EXPECT_FALSE(w.IsControlVisible(id)) << text;
    w.Click(IDOK_EXIT);
  });
}

// Each item, from each menu, with a device selected: the box its button opens, or for
// "Save list" the line its button appends to cam.lst.
TEST_F(WindowMenuTest, EachItemRunsWhatItsButtonWould) {
  struct Case {
    int command;
    std::vector<int> boxes;
    bool saves;
  };
  const Case cases[] = {
      {IDC_VIDEO_SET, {IDD_VIDEOSET_DIALOG}, false},
      {IDC_FIND_CAM, {IDD_FINDIP_DIALOG}, false},
      {IDC_SAVE, {}, true},
      {IDC_HELP, {IDD_HELP_DIALOG}, false},
  };
  for (const bool from_row_menu : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.command) + (from_row_menu ? " row menu" : " window menu"));
      opened_.clear();
      std::filesystem::remove("cam.lst");
      RunWindow([&](HeadlessWindow& w) {
        RecordBoxes();
        FindDevices(w, Cameras());
        w.DoubleClickList(IDC_DEVICE_LIST, 1);
        EXPECT_TRUE(from_row_menu ? w.ChooseRowMenuItem(IDC_DEVICE_LIST, 1, c.command)
                                  : w.ChooseWindowMenuItem(c.command));
        EXPECT_TRUE(w.TakesInput());
        w.Click(IDOK_EXIT);
      });
      EXPECT_EQ(opened_, c.boxes);
      EXPECT_EQ(std::filesystem::exists("cam.lst"), c.saves);
      if (c.saves) {
        EXPECT_EQ(std::filesystem::file_size("cam.lst"), 2 * (96 + 2u));  // one line per row
      }
      EXPECT_TRUE(Boxes().empty());
    }
  }
}

TEST_F(WindowMenuTest, VideoSettingsAreOfferedOnlyForASelectedDevice) {
  RunWindow([&](HeadlessWindow& w) {
    RecordBoxes();
    EXPECT_FALSE(w.ChooseWindowMenuItem(IDC_VIDEO_SET));  // no device yet
    FindDevices(w, Cameras());
    EXPECT_FALSE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 0, IDC_VIDEO_SET));
    EXPECT_FALSE(w.ChooseWindowMenuItem(IDC_VIDEO_SET));
    w.DoubleClickList(IDC_DEVICE_LIST, 0);
    EXPECT_TRUE(w.ChooseWindowMenuItem(IDC_VIDEO_SET));
    w.ClickList(IDC_DEVICE_LIST);  // a click on the list takes the selection back
    EXPECT_FALSE(w.ChooseWindowMenuItem(IDC_VIDEO_SET));
    EXPECT_FALSE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 0, IDC_VIDEO_SET));
    // The other items need no device.
    EXPECT_TRUE(w.ChooseWindowMenuItem(IDC_HELP));
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(opened_, (std::vector<int>{IDD_VIDEOSET_DIALOG, IDD_HELP_DIALOG}));
}

}  // namespace
}  // namespace ardvix::testing
