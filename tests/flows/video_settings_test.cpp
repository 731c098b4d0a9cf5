/*
 * Drives the main window's video-settings command end to end on the headless backend: a device
 * list is filled, a row and password are given, the settings dialog is scripted, and the datagrams
 * the command sends are inspected. The fixture helpers build that state in order: list and select,
 * type the password, script the dialog, send. Answers are then delivered to the local port the
 * command's datagram left from, and the tests check the status text, the button state, the socket
 * and the message boxes. Parameterised suites cover refusals before sending, answers for this PC,
 * and datagrams the wait passes over.
 */
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/announcement.h"
#include "window/video_set_template.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

// The echo line an answer carries: kLocal is the one these tests treat as this PC's, and it is
// also copied into each sent frame; kOtherPc stands for another PC's.
constexpr const char* kLocal = "LI=192.168.0.10\n";
constexpr const char* kOtherPc = "LI=192.168.0.11\n";

// Lists a device with a web port and one in its initial state, and loads one of them.
class VideoSettingsTest : public MainWindowTest {
 protected:
  // Row 0 has web port "80"; row 1 has "one" in that field, and the refusal cases use row 1 as the
  // device in its initial state.
  void ListAndSelect(HeadlessWindow& w, int row) {
    FindDevices(w, {{{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"},
                     "10.1.1.21"},
                    {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "static", "cam2", "one"},
                     "10.1.1.22"}});
    SelectRow(w, row);
  }
  // The dialog chooses these positions, then closes with Send (or Cancel).
  void ScriptDialog(int frame, int key, int quality, bool send = true) {
    // The script replaces any earlier one for this template, so each call decides only the next
    // opening of the dialog.
    env.backend.SetModalScript(IDD_VIDEOSET_DIALOG, [=](HeadlessWindow& d) {
      d.ChooseItem(IDC_FRAME_RATE, frame);
      d.ChooseItem(IDC_KEY_FRAME_RATE, key);
      d.ChooseItem(IDC_QUALITY, quality);
      d.Click(send ? platform::kIdOk : platform::kIdCancel);
    });
  }
  std::vector<platform::headless::SentDatagram> VideoFrames() const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& d : env.network.sent()) {
      // Only the first nine bytes are compared, so any datagram starting with "videosetc" counts,
      // whatever follows.
      if (std::string(d.bytes.begin(), d.bytes.begin() + 9) == "videosetc") out.push_back(d);
    }
    return out;
  }
  // Password typed, settings chosen and sent: the command waits for its answer.
  uint16_t SendVideoSet(HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "pw");
    ScriptDialog(0, 0, 0);
    w.SendCommand(IDC_VIDEO_SET);
    // The local port of the first video frame is the socket the command waits on; answers
    // delivered there are the ones it reads.
    return VideoFrames().at(0).local_port;
  }
};

// Builds an expected datagram of 300 bytes: the content at the start, zero bytes after it.
std::vector<uint8_t> Frame(const std::string& content) {
  std::vector<uint8_t> frame(300, 0);
  std::copy(content.begin(), content.end(), frame.begin());
  return frame;
}

TEST_F(VideoSettingsTest, SendBroadcastsTheChosenSettingsWithLoginAndPassword) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "secret");
    ScriptDialog(1, 2, 2);
    w.SendCommand(IDC_VIDEO_SET);
    const auto frames = VideoFrames();
    ASSERT_EQ(frames.size(), 1u);
    // The frame reads: "videosetc", "MAC" and the MAC, the three value texts the choices (1, 2, 2)
    // give, kLocal with three zero bytes, then login and password each followed by "=".
    EXPECT_EQ(frames[0].bytes, Frame("videosetcMAC00:11:22:33:44:01"
                                     "192144"
                                     "3"
                                     "100" +
                                     std::string(kLocal) + std::string(3, '\0') + "cam1=secret="));
    EXPECT_EQ(frames[0].address, "255.255.255.255");
    EXPECT_EQ(frames[0].port, 7005);
    EXPECT_TRUE(frames[0].broadcast_on);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Video Setting .....");
    // The button stays disabled while the command waits for its answer.
    EXPECT_FALSE(w.IsControlEnabled(IDC_VIDEO_SET));
    EXPECT_TRUE(env.shell.commands().empty());
    // The dialog keeps the texts it last sent, and the cancel test relies on them.
    EXPECT_EQ(dlg().video_settings().value_texts(),
              (std::array<std::string, 3>{"192144", "3", "100"}));
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(VideoSettingsTest, AMacHeardFromTwoAddressesIsNotSentTheSettings) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    const FakeDevice cam{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"};
    for (const char* from : {"10.1.1.21", "10.1.1.23"})
      env.network.Deliver(DiscoveryPort(), Announcement(cam, kLocal), from, 7005, 2);
    env.backend.Pump();
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    SelectRow(w, 0);
    w.TypeText(IDC_PASSWORD, "pw");
    ScriptDialog(0, 0, 0);
    w.SendCommand(IDC_VIDEO_SET);
    EXPECT_TRUE(VideoFrames().empty());
    // The refusal happens after the dialog, with no frame sent, and its box names both addresses.
    EXPECT_EQ(w.GetText(IDC_STATUS), "Video Setting Change Fail");
    w.Click(IDOK_EXIT);
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("10.1.1.21 and 10.1.1.23"), std::string::npos) << Boxes()[0];
}

TEST_F(VideoSettingsTest, DialogOpensOnTheFirstItemsWhateverWasSentBefore) {
  std::vector<std::vector<int>> selected_on_open;
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "pw");
    for (int round = 0; round < 2; ++round) {
      // Set again each round so that both openings record what is selected before any choice is
      // made.
      env.backend.SetModalScript(IDD_VIDEOSET_DIALOG, [&](HeadlessWindow& d) {
        selected_on_open.push_back({d.SelectedItem(IDC_FRAME_RATE),
                                    d.SelectedItem(IDC_KEY_FRAME_RATE),
                                    d.SelectedItem(IDC_QUALITY)});
        EXPECT_EQ(d.Items(IDC_FRAME_RATE), (std::vector<std::string>{"고화질", "고속화면"}));
        EXPECT_EQ(d.Items(IDC_KEY_FRAME_RATE), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(d.Items(IDC_QUALITY),
                  (std::vector<std::string>{"300 Kbps(권장)", "200 Kbps", "100 Kbps"}));
        d.ChooseItem(IDC_FRAME_RATE, 1);
        d.ChooseItem(IDC_KEY_FRAME_RATE, 4);
        d.ChooseItem(IDC_QUALITY, 1);
        d.Click(platform::kIdOk);
      });
      w.SendCommand(IDC_VIDEO_SET);
    }
    // The second send carries the second choice, not the first items.
    const std::vector<uint8_t> second = VideoFrames().at(1).bytes;
    // Offset 29 is where the values start: 9 bytes of "videosetc", 3 of "MAC" and 17 of the MAC.
    // Choices (1, 4, 1) give "192144", "5" and "200", which are 10 bytes.
    EXPECT_EQ(std::string(second.begin() + 29, second.begin() + 39), "1921445200");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(selected_on_open, (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}}));
}

TEST_F(VideoSettingsTest, CancelSendsNothingAndKeepsTheLastChoice) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "pw");
    ScriptDialog(1, 1, 1);
    w.SendCommand(IDC_VIDEO_SET);
    // Taken after the first send and before the cancelled dialog, so a cancel that changed them
    // would fail the check below.
    const auto sent_values = dlg().video_settings().value_texts();
    // Clearing the sent list means any datagram from the cancelled run would show up as non-empty.
    env.network.ClearSent();
    w.SetText(IDC_STATUS, "before");
    const bool button_enabled = w.IsControlEnabled(IDC_VIDEO_SET);

    ScriptDialog(0, 4, 2, /*send=*/false);
    w.SendCommand(IDC_VIDEO_SET);
    EXPECT_TRUE(env.network.sent().empty());
    EXPECT_EQ(w.GetText(IDC_STATUS), "before");
    EXPECT_EQ(w.IsControlEnabled(IDC_VIDEO_SET), button_enabled);
    EXPECT_EQ(dlg().video_settings().value_texts(), sent_values);
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

struct RefusalCase {
  const char* name;
  int row;
  std::string password;
  std::string box;
};

class VideoSetRefusal : public VideoSettingsTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(VideoSetRefusal, IsToldAfterTheDialogAndNothingIsSent) {
  const RefusalCase& c = GetParam();
  bool dialog_ran = false;
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, c.row);
    w.TypeText(IDC_PASSWORD, c.password);
    env.backend.SetModalScript(IDD_VIDEOSET_DIALOG, [&](HeadlessWindow& d) {
      // True only if no message box was shown before the dialog ran, so each refusal comes after
      // the choice.
      dialog_ran = Boxes().empty();  // nothing said before the choice
      d.Click(platform::kIdOk);
    });
    w.SendCommand(IDC_VIDEO_SET);
    EXPECT_TRUE(env.network.sent().empty());
    EXPECT_EQ(w.GetText(IDC_STATUS), "Video Setting Change Fail");
    // A refused command never waits, so the button is enabled again.
    EXPECT_TRUE(w.IsControlEnabled(IDC_VIDEO_SET));
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(dialog_ran);
  EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, VideoSetRefusal,
    ::testing::Values(RefusalCase{"EmptyPassword", 0, "", "Input Password ~!"},
                      RefusalCase{"InitialStateWithPassword", 1, "pw",
                                  "초기 설정 상태입니다. IP 설정 후에 변경 하십시요"},
                      RefusalCase{"InitialStateWithoutPassword", 1, "",
                                  "초기 설정 상태입니다. IP 설정 후에 변경 하십시요"}),
    [](const auto& p) { return std::string(p.param.name); });

struct AnswerCase {
  const char* name;
  uint8_t code;
  std::string text;
};

class VideoSetAnswer : public VideoSettingsTest,
                       public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(VideoSetAnswer, AnswerForThisPcClosesTheChannelAndSaysSo) {
  const AnswerCase& c = GetParam();
  std::vector<std::string> status_during_box;
  RunWindow([&](HeadlessWindow& w) {
    const uint16_t port = SendVideoSet(w);
    // Records the status text at the moment each box opens, so the status has to be set before the
    // box is shown.
    env.backend.on_message_box = [&](const std::string&) {
      status_during_box.push_back(w.GetText(IDC_STATUS));
    };
    env.network.Deliver(port, AnswerDatagram(c.code, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    // A handled answer closes the command's socket and re-enables the button.
    EXPECT_FALSE(env.network.IsPortOpen(port));
    EXPECT_TRUE(w.IsControlEnabled(IDC_VIDEO_SET));
    env.backend.on_message_box = nullptr;
    w.Click(IDOK_EXIT);
  });
  // Each code gives one box whose text matches the status text.
  EXPECT_EQ(Boxes(), std::vector<std::string>{c.text});
  EXPECT_EQ(status_during_box, std::vector<std::string>{c.text});
}

INSTANTIATE_TEST_SUITE_P(Codes, VideoSetAnswer,
                         ::testing::Values(AnswerCase{"Applied", 0xFC, "Camera changed Video Set"},
                                           AnswerCase{"WrongPassword", 0xFD,
                                                      "Password Incorrect~!"},
                                           AnswerCase{"DeviceError", 0xFE, "알수 없는 오류 발생"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct ForeignCase {
  const char* name;
  uint8_t code;
  std::string echo;
  std::vector<std::string> boxes;
};

class ForeignVideoAnswer : public VideoSettingsTest,
                           public ::testing::WithParamInterface<ForeignCase> {};

// A datagram that is not this request's answer settles nothing: the wait goes on, and the
// next command gets a new socket.
TEST_P(ForeignVideoAnswer, IsPassedOverAndTheWaitGoesOn) {
  const ForeignCase& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    const uint16_t port = SendVideoSet(w);
    env.network.Deliver(port, AnswerDatagram(c.code, c.echo), "10.1.1.21", 7005);
    env.backend.Pump();
    // The wait goes on: the button stays disabled, the socket stays open and the status still
    // shows the waiting text.
    EXPECT_FALSE(w.IsControlEnabled(IDC_VIDEO_SET));
    EXPECT_TRUE(env.network.IsPortOpen(port));
    EXPECT_EQ(w.GetText(IDC_STATUS), "Video Setting .....");

    env.network.ClearSent();
    ScriptDialog(0, 0, 0);
    w.SendCommand(IDC_VIDEO_SET);
    // A new command gets a new socket, and the one left waiting is closed.
    EXPECT_NE(VideoFrames().at(0).local_port, port);
    EXPECT_FALSE(env.network.IsPortOpen(port));
    w.Click(IDOK_EXIT);
  });
  // Only an answer with a known code echoing another PC's line leads to a box; codes 0xFA and 0xFF
  // with this PC's echo are passed over silently.
  EXPECT_EQ(Boxes(), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ForeignVideoAnswer,
    ::testing::Values(ForeignCase{"KnownCodeForAnotherPc",
                                  0xFC,
                                  kOtherPc,
                                  {"It's not a Brocasting return Socket.. Passing.."}},
                      ForeignCase{"AddressSetCode", 0xFA, kLocal, {}},
                      ForeignCase{"Announcement", 0xFF, kLocal, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(VideoSettingsTest, LateAnswerAfterAForeignOneIsStillHandled) {
  RunWindow([&](HeadlessWindow& w) {
    const uint16_t port = SendVideoSet(w);
    // Comes from an address other than the listed device's, and leads to no box, since the only
    // passing-over box below comes from the kOtherPc datagram.
    env.network.Deliver(port, AnswerDatagram(0xFC, kLocal), "10.1.1.30", 7005);  // not the device
    env.network.Deliver(port, AnswerDatagram(0xFC, kOtherPc), "10.1.1.21", 7005);
    env.network.Deliver(port, AnswerDatagram(0xFC, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    // The third datagram, from the device and echoing this PC, is still handled after the two
    // passed over.
    EXPECT_EQ(w.GetText(IDC_STATUS), "Camera changed Video Set");
    EXPECT_FALSE(env.network.IsPortOpen(port));
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"It's not a Brocasting return Socket.. Passing..",
                                               "Camera changed Video Set"}));
}

// A failed receive is a line in the log; the request's own deadline ends the wait.
TEST_F(VideoSettingsTest, FailedReceiveIsLoggedAndTheDeadlineEndsTheWait) {
  RunWindow([&](HeadlessWindow& w) {
    const uint16_t port = SendVideoSet(w);
    // A receive error on the command's socket; it leaves the socket open and shows no box.
    env.network.DeliverError(port, platform::ReceiveError::kOther, 104);
    env.backend.Pump();
    EXPECT_TRUE(env.network.IsPortOpen(port));
    EXPECT_FALSE(w.IsControlEnabled(IDC_VIDEO_SET));
    EXPECT_TRUE(Boxes().empty());
    // Within 8000 ms the command sends its frame five times in all before the deadline closes the
    // socket, re-enables the button and opens the box checked below.
    env.backend.AdvanceTime(8000);
    EXPECT_EQ(VideoFrames().size(), 5u);
    EXPECT_FALSE(env.network.IsPortOpen(port));
    EXPECT_TRUE(w.IsControlEnabled(IDC_VIDEO_SET));
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The camera did not confirm the video settings: "
                                              "they may or may not have been applied."});
}

}  // namespace
}  // namespace ardvix::testing
