/*
 * Tests that the About and Help boxes open modally from the main window with fixed content. A
 * script registered for each dialog id runs while its box is open: it records the caption and
 * control texts through Content, checks that the main window takes no input, then closes the box.
 * The About box opens twice, once from the last system menu item and once by its sys command, and
 * must show the same content both times.
 */
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "window/app_icon.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

// What a box shows: its caption and the texts of its controls, icons as "<icon>".
std::vector<std::string> Content(const HeadlessWindow& box) {
  std::vector<std::string> content = {box.tmpl().caption};
  for (const auto& c : box.tmpl().controls) {
    if (c.kind == platform::ControlKind::kIcon) {
      // Any icon other than the app icon shows as "<other icon>", so a wrong icon fails the
      // comparison.
      content.push_back(c.icon == &AppIcon() ? "<icon>" : "<other icon>");
    } else {
      content.push_back(c.text);
    }
  }
  return content;
}

using InfoBoxesTest = MainWindowTest;

TEST_F(InfoBoxesTest, AboutCommandOpensTheSameBoxEachTime) {
  std::vector<std::vector<std::string>> shown;
  RunWindow([&](HeadlessWindow& w) {
    env.backend.SetModalScript(IDD_ABOUTBOX, [&](HeadlessWindow& box) {
      shown.push_back(Content(box));
      EXPECT_FALSE(w.TakesInput());
      // Click returns false while the box is open; the status and sent checks below confirm that
      // no broadcast started.
      EXPECT_FALSE(w.Click(IDC_IP_FIND));
      box.Click(platform::kIdOk);
    });
    ASSERT_FALSE(w.system_menu().empty());
    EXPECT_EQ(w.system_menu().back().second, "Zell 정보(&A)...");
    EXPECT_TRUE(w.ChooseWindowMenuItem(w.system_menu().back().first));
    EXPECT_TRUE(w.ChooseSysCommand(IDM_ABOUTBOX));
    EXPECT_TRUE(w.TakesInput());
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting standby.....");
    EXPECT_TRUE(env.network.sent().empty());
    w.Click(IDOK_EXIT);
  });
  const std::vector<std::string> about = {"Zell Information", "<icon>", "Ardvix Version 1.0",
                                          "확인"};
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{about, about}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(InfoBoxesTest, HelpCommandShowsTheHelpTextWithItsLineBreakAndDoubleBlank) {
  std::vector<std::string> shown;
  RunWindow([&](HeadlessWindow& w) {
    env.backend.SetModalScript(IDD_HELP_DIALOG, [&](HeadlessWindow& box) {
      shown = Content(box);
      EXPECT_FALSE(w.TakesInput());
      box.PressEscape();
    });
    w.SendCommand(IDC_HELP);
    EXPECT_TRUE(w.TakesInput());
    w.Click(IDOK_EXIT);
  });
  // Content lists the caption first and then the controls in template order, so "확인" comes before
  // the text here.
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "Help", "확인",
                "Please upgrade the firmware if Check Help message is shown in your IP. \r\n"
                "Further more, in case you can't  access on the Webpage, please press the Reset "
                "button for 2 seconds and then refer the manual."}));
}

}  // namespace
}  // namespace ardvix::testing
