// The device list's row menu: a device's web page opened in the browser, and rows copied
// to the clipboard; neither changes the forms or the per-device commands.
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "window/device_row_menu.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using window::DeviceRowMenu;
using namespace window;

class RowMenuTest : public MainWindowTest {
 protected:
  // A device on port 80, one on 8080, one in its initial state ("one"), one whose web
  // port text is a word, and one whose ID holds a tab.
  void ListDevices(HeadlessWindow& w) {
    FindDevices(
        w,
        {{{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"}, "10.1.1.21"},
         {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "dhcp", "cam2", "8080"}, "10.1.1.22"},
         {{"00:11:22:33:44:03", "10.1.1.254", "255.255.0.0", "static", "\xB0\xA1\xB3\xAA", "one"},
          "10.1.1.23"},
         {{"00:11:22:33:44:04", "10.1.1.254", "255.255.0.0", "static", "cam4", "Upgrade"},
          "10.1.1.24"},
         {{"00:11:22:33:44:05", "10.1.1.254", "255.255.0.0", "static", "ca\tm5", "81"},
          "10.1.1.25"}});
  }
};

TEST_F(RowMenuTest, OpenWebPageOpensTheRowsAddressOnItsWebPort) {
  RunWindow([&](HeadlessWindow& w) {
    ListDevices(w);
    const std::vector<platform::ListMenuItem> menu = w.RowMenu(IDC_DEVICE_LIST);
    ASSERT_GE(menu.size(), 3u);  // then the hidden buttons' commands (window_menu_test.cpp)
    EXPECT_EQ(menu[0].text, "Open &web page");
    EXPECT_EQ(menu[1].text, "&Copy");
    EXPECT_EQ(menu[1].shortcut, "Ctrl+C");
    EXPECT_EQ(menu[2].text, "&Re-address selected...");

    for (int row = 0; row < 4; ++row) {
      EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, row, DeviceRowMenu::kOpenWebPage));
    }
    EXPECT_EQ(env.backend.opened_urls(),
              (std::vector<std::string>{"http://10.1.1.21/", "http://10.1.1.22:8080/",
                                        "http://10.1.1.23/", "http://10.1.1.24/"}));
    // Not a selection of the device to work on.
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.GetText(IDC_MAC), "");
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
}

TEST_F(RowMenuTest, ABrowserThatCannotBeStartedIsReported) {
  env.backend.open_url_succeeds = false;
  RunWindow([&](HeadlessWindow& w) {
    ListDevices(w);
    w.ChooseRowMenuItem(IDC_DEVICE_LIST, 1, DeviceRowMenu::kOpenWebPage);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "No web browser could be started to open http://10.1.1.22:8080/"}));
    w.Click(IDOK_EXIT);
  });
}

TEST_F(RowMenuTest, CopyPutsTheSelectedRowsOnTheClipboardInListOrder) {
  const std::string row0 =
      "10.1.1.21\t00:11:22:33:44:01\t10.1.1.254\t255.255.0.0\tstatic\tcam1\t80";
  const std::string row2 =
      "10.1.1.23\t00:11:22:33:44:03\t10.1.1.254\t255.255.0.0\tstatic\t가나\tone";  // UTF-8
  const std::string row4 =
      "10.1.1.25\t00:11:22:33:44:05\t10.1.1.254\t255.255.0.0\tstatic\tca\\x09m5\t81";
  RunWindow([&](HeadlessWindow& w) {
    ListDevices(w);
    // Nothing selected: the clipboard keeps what it held.
    EXPECT_TRUE(w.PressListShortcut(IDC_DEVICE_LIST, "Ctrl+C"));
    EXPECT_EQ(env.backend.clipboard(), "");

    // A right click on a selected row copies the whole selection.
    ASSERT_TRUE(w.SelectRows(IDC_DEVICE_LIST, {2, 0}));
    EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 2, DeviceRowMenu::kCopyRows));
    EXPECT_EQ(env.backend.clipboard(), row0 + "\n" + row2);

    // A right click on a row outside the selection selects that row alone.
    EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 4, DeviceRowMenu::kCopyRows));
    EXPECT_EQ(env.backend.clipboard(), row4) << "the tab inside the ID is shown escaped";

    ASSERT_TRUE(w.SelectRows(IDC_DEVICE_LIST, {0}));
    EXPECT_TRUE(w.PressListShortcut(IDC_DEVICE_LIST, "Ctrl+C"));
    EXPECT_EQ(env.backend.clipboard(), row0);
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    w.Click(IDOK_EXIT);
  });
}

}  // namespace
}  // namespace ardvix::testing
