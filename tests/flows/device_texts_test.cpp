// Device texts are CP949 bytes: the window shows them decoded, and every request and the
// saved list carry the bytes exactly as the device sent them. What the operator types for
// the device goes out in CP949.
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "nettools/ping_listener.h"
#include "support/announcement.h"
#include "window/device_password.h"
#include "window/video_set_template.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

constexpr const char* kLocal = "LI=192.168.0.10\n";
constexpr const char* kMac = "00:11:22:33:44:01";
const std::string kFffd = "\xEF\xBF\xBD";
const std::string kAdminCp949 = "\xB0\xFC\xB8\xAE\xC0\xDA";  // 관리자

std::vector<uint8_t> Frame(const std::string& content, size_t length) {
  std::vector<uint8_t> frame(length, 0);
  std::copy(content.begin(), content.end(), frame.begin());
  return frame;
}

class DeviceTextsTest : public MainWindowTest {
 protected:
  // Lists one static device with this login ID and loads it.
  void ListAndSelect(HeadlessWindow& w, const std::string& id) {
    FindDevices(w, {{{kMac, "10.1.1.254", "255.255.0.0", "static", id, "80"}, "10.1.1.21"}});
    SelectRow(w, 0);
  }
  std::vector<platform::headless::SentDatagram> SentWord(const std::string& word) const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& d : env.network.sent()) {
      if (std::string(d.bytes.begin(), d.bytes.begin() + 9) == word) out.push_back(d);
    }
    return out;
  }
  void AnswerCredential(const std::string& text) {
    env.network.Deliver(SentWord("pwconfirm").back().local_port,
                        std::vector<uint8_t>(text.begin(), text.end()), "10.1.1.21", 7005);
    env.backend.Pump();
  }
  void SendVideoSet(HeadlessWindow& w) {
    env.backend.SetModalScript(IDD_VIDEOSET_DIALOG,
                               [](HeadlessWindow& d) { d.Click(platform::kIdOk); });
    w.SendCommand(IDC_VIDEO_SET);
  }
};

struct IdCase {
  const char* name;
  std::string id_bytes;  // as the device announces it
  std::string shown;     // what the list and the ID box show
};
void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class DeviceIdTest : public DeviceTextsTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(DeviceIdTest, ListShowsTheIdDecodedAndEveryRequestCarriesItsBytes) {
  const IdCase& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, c.id_bytes);
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 5), c.shown);
    EXPECT_EQ(w.GetText(IDC_ID), c.shown);
    EXPECT_EQ(dlg().state().device.id, c.id_bytes);
    // A single click saves the data exchange: the unchanged box reads back as the bytes.
    w.ClickList(IDC_DEVICE_LIST);
    EXPECT_EQ(dlg().state().device.id, c.id_bytes);
    w.DoubleClickList(IDC_DEVICE_LIST, 0);

    w.TypeText(IDC_PASSWORD, "1234");
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");  // a new address, which is probed
    w.Click(IDC_IP_CHANGE);
    const auto confirm = SentWord("pwconfirm");
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(confirm[0].bytes,
              Frame("pwconfirmMAC" + std::string(kMac) + c.id_bytes + "=1234=", 60));

    AnswerCredential("OK");
    pinger().Finish({nettools::PingOutcome::kTimeout, nettools::PingOutcome::kTimeout});
    env.backend.Pump();
    EXPECT_EQ(SentWord("ipaddrset").size(), 1u);

    SendVideoSet(w);
    const auto video = SentWord("videosetc");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].bytes, Frame("videosetcMAC" + std::string(kMac) + "2561921300" + kLocal +
                                        std::string(3, '\0') + c.id_bytes + "=1234=",
                                    300));
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

INSTANTIATE_TEST_SUITE_P(
    Ids, DeviceIdTest,
    ::testing::Values(IdCase{"Ascii", "admin", "admin"}, IdCase{"Korean", kAdminCp949, "관리자"},
                      // The ID field's full width: five Hangul syllables.
                      IdCase{"KoreanFullWidth", "\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6",
                             "가나다라마"},
                      // Not CP949: shown replaced, yet sent back as it came.
                      IdCase{"NotCp949", "ad\x80min\xB0", "ad" + kFffd + "min" + kFffd}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DeviceTextsTest, ChangedIdBoxIsReadAsCp949) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, "admin");
    w.SetText(IDC_ID, "운영자");
    w.ClickList(IDC_DEVICE_LIST);
    EXPECT_EQ(dlg().state().device.id, "\xBF\xEE\xBF\xB5\xC0\xDA");
    // Text that CP949 cannot carry is not taken: the string keeps the device's bytes.
    w.SetText(IDC_ID, "\xF0\x9F\x98\x80");
    w.ClickList(IDC_DEVICE_LIST);
    EXPECT_EQ(dlg().state().device.id, "\xBF\xEE\xBF\xB5\xC0\xDA");
    w.Click(IDOK_EXIT);
  });
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().front().find("cannot be sent"), std::string::npos);
}

TEST_F(DeviceTextsTest, KoreanPasswordGoesOutInCp949) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, kAdminCp949);
    w.TypeText(IDC_PASSWORD, "암호1");
    w.Click(IDC_IP_CHANGE);
    ASSERT_EQ(SentWord("pwconfirm").size(), 1u);
    EXPECT_EQ(SentWord("pwconfirm")[0].bytes,
              Frame("pwconfirmMAC" + std::string(kMac) + kAdminCp949 +
                        "=\xBE\xCF\xC8\xA3"
                        "1=",
                    60));
    w.Click(IDOK_EXIT);
  });
}

TEST_F(DeviceTextsTest, PasswordThatCp949CannotCarryIsRefusedAndNothingIsSent) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, kAdminCp949);
    w.TypeText(IDC_PASSWORD, "pw\xF0\x9F\x98\x80");
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(SentWord("pwconfirm").empty());
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    SendVideoSet(w);
    EXPECT_TRUE(SentWord("videosetc").empty());
    EXPECT_EQ(w.GetText(IDC_STATUS), "Video Setting Change Fail");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>(2, window::kUnsendablePassword));
}

TEST_F(DeviceTextsTest, PasswordBoxTakesTenBytesOfCp949AndTheRequestCarriesThemAll) {
  RunWindow([&](HeadlessWindow& w) {
    // The longest texts a device announces: a 17-character MAC, a 10-byte ID.
    ListAndSelect(w, "\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6");
    w.TypeText(IDC_PASSWORD, "암호암호암호");
    EXPECT_EQ(w.GetText(IDC_PASSWORD), "암호암호암");
    w.Click(IDC_IP_CHANGE);
    ASSERT_EQ(SentWord("pwconfirm").size(), 1u);
    EXPECT_EQ(SentWord("pwconfirm")[0].bytes, Frame("pwconfirmMAC" + std::string(kMac) +
                                                        "\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6="
                                                        "\xBE\xCF\xC8\xA3\xBE\xCF\xC8\xA3\xBE\xCF=",
                                                    60));
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeviceTextsTest, RequestThatWouldNotFitItsSixtyBytesIsNotSent) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, "admin");
    w.SetText(IDC_ID, "an-id-far-longer-than-a-device-sends");
    w.ClickList(IDC_DEVICE_LIST);  // the data exchange takes the box's text
    w.TypeText(IDC_PASSWORD, "1234");
    w.SendCommand(IDC_IP_CHANGE);
    EXPECT_TRUE(SentWord("pwconfirm").empty());
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"The ID and password are too long for the device's request."});
}

}  // namespace
}  // namespace ardvix::testing
