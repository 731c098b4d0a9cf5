// A segment where most datagrams are not for this PC: answers meant for another PC,
// devices in states the list does not take, datagrams of any size, forged answers. Message
// boxes here run the event loop while they are open, as the real ones do, so whatever
// waits is handled inside the first box: there must never be a second box inside it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.h"
#include "support/announcement.h"
#include "window/video_set_template.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

constexpr const char* kLocal = "LI=192.168.0.10\n";
constexpr const char* kOtherPc = "LI=192.168.0.77\n";
constexpr const char* kNotForThisPc = "It's not a Brocasting return Socket.. ";
constexpr const char* kWrongPassword = "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!";
constexpr const char* kServerProblem = "Server에 이상이 있습니다. 확인 하십시요~!";

std::string MacOf(int i) {
  char mac[18];
  std::snprintf(mac, sizeof mac, "02:00:00:%02x:%02x:%02x", (i >> 16) & 0xFF, (i >> 8) & 0xFF,
                i & 0xFF);
  return mac;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class HostileSegmentTest : public MainWindowTest {
 protected:
  HostileSegmentTest() { env.backend.set_boxes_run_loop(true); }

  std::vector<platform::headless::SentDatagram> SentWord(const std::string& word) const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& d : env.network.sent()) {
      if (std::string(d.bytes.begin(), d.bytes.begin() + 9) == word) out.push_back(d);
    }
    return out;
  }

  // Three real cameras, as they answer this PC.
  static std::vector<ListedDevice> Cameras() {
    return {
        {{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"}, "10.1.1.21"},
        {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "dhcp", "cam2", "80"}, "10.1.1.22"},
        {{"00:11:22:33:44:03", "10.1.1.254", "255.255.0.0", "static", "cam3", "80"}, "10.1.1.23"}};
  }

  // Lists the three cameras and loads the first, with a password typed.
  void SelectFirstCamera(HeadlessWindow& w) {
    FindDevices(w, Cameras());
    SelectRow(w, 0);
    w.TypeText(IDC_PASSWORD, "secret");
  }
};

struct FloodCase {
  const char* name;
  int count;
  std::function<std::vector<uint8_t>(int i)> datagram;
  std::vector<std::string> boxes;
  bool channel_stays_open;  // false: the first datagram's failed receive closes it
};

class DiscoveryFlood : public HostileSegmentTest,
                       public ::testing::WithParamInterface<FloodCase> {};

// During one "IP Find" the flood and three real cameras arrive together; the first bad
// datagram's box is open while all the rest are handled.
TEST_P(DiscoveryFlood, OneBoxAtMostAndTheRealCamerasAreListed) {
  const FloodCase& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    ASSERT_TRUE(w.Click(IDC_IP_FIND));
    const uint16_t port = SentWord("cryptomac").at(0).local_port;
    const auto cameras = Cameras();
    size_t next_camera = 0;
    for (int i = 0; i < c.count; ++i) {
      env.network.Deliver(port, c.datagram(i), "10.1.2." + std::to_string(i % 250 + 1), 7005);
      if (i % (c.count / 3) == c.count / 6 && next_camera < cameras.size()) {
        const auto& cam = cameras[next_camera++];
        env.network.Deliver(port, Announcement(cam.device, kLocal), cam.address, 7005);
      }
    }
    env.backend.Pump();
    EXPECT_FALSE(env.backend.pump_limit_hit());
    EXPECT_EQ(env.backend.max_open_boxes(), 1);
    EXPECT_EQ(Boxes(), c.boxes);
    if (c.channel_stays_open) {
      EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
      EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
      EXPECT_NE(w.GetText(IDC_LOG).find(c.boxes.at(0)), std::string::npos);
      // Once the box is closed, the next such datagram may open one again (from a source
      // that has not sent it yet: the same answer again is taken for an answer to another
      // copy of the request).
      env.network.Deliver(port, c.datagram(0), "10.1.3.1", 7005);
      env.backend.Pump();
      EXPECT_EQ(Boxes().size(), c.boxes.size() + 1);
    } else {
      EXPECT_FALSE(env.network.IsPortOpen(port));
      EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
    }
    // Alive and taking input.
    EXPECT_TRUE(w.Click(IDOK_EXIT));
  });
}

std::vector<uint8_t> Tiny(int) { return {0x01, 0x02, 0x03}; }
std::vector<uint8_t> Oversize(int i) { return std::vector<uint8_t>(301, uint8_t('a' + i % 26)); }
std::vector<uint8_t> ForAnotherPc(int i) {
  FakeDevice d;
  d.mac = MacOf(i);
  return Announcement(d, kOtherPc);
}
std::vector<uint8_t> UnknownMode(int i) {
  FakeDevice d;
  d.mac = MacOf(i);
  d.boot_proto = "BOOTP";
  return Announcement(d, kLocal);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, DiscoveryFlood,
    ::testing::Values(
        FloodCase{"TwentyThousandTinyDatagrams", 20000, Tiny, {kNotForThisPc}, true},
        FloodCase{"ThreeThousandAnswersForAnotherPc", 3000, ForAnotherPc, {kNotForThisPc}, true},
        FloodCase{"ThreeHundredDevicesAnnouncingAnUnknownMode", 300, UnknownMode, {"BOOTP"}, true},
        FloodCase{"TwoThousandOversizeDatagrams",
                  2000,
                  Oversize,
                  {"Socket error when receiving packets.. restart broadcasting~!",
                   "The datagram was too large and was truncated"},
                  false}),
    [](const auto& p) { return std::string(p.param.name); });

struct CredentialBurst {
  const char* name;
  // Answers in arrival order: the text and the address it comes from ("" is the device's).
  std::vector<std::pair<std::string, std::string>> answers;
  std::string box;  // "" when the probe is to start
};

class ForgedCredentialAnswers : public HostileSegmentTest,
                                public ::testing::WithParamInterface<CredentialBurst> {};

// The request is broadcast, so any host sees it and its port. Only the device's first answer
// counts; the verdict's box runs the loop, and nothing that arrives then is acted on.
TEST_P(ForgedCredentialAnswers, OnlyTheDevicesFirstAnswerIsActedOn) {
  const CredentialBurst& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    SelectFirstCamera(w);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");  // a new address, which is probed
    ASSERT_TRUE(w.Click(IDC_IP_CHANGE));
    const uint16_t port = SentWord("pwconfirm").at(0).local_port;
    for (const auto& [text, from] : c.answers) {
      env.network.Deliver(port, Bytes(text), from.empty() ? "10.1.1.21" : from, 7005);
    }
    env.backend.Pump();
    EXPECT_EQ(env.backend.max_open_boxes(), c.box.empty() ? 0 : 1);
    EXPECT_FALSE(env.network.IsPortOpen(port));
    if (c.box.empty()) {
      EXPECT_EQ(pinger().jobs.size(), 1u);
    } else {
      EXPECT_TRUE(pinger().jobs.empty());
      EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    }
    env.backend.AdvanceTime(20000);
    EXPECT_TRUE(SentWord("ipaddrset").empty());
    EXPECT_TRUE(w.Click(IDOK_EXIT));
  });
  EXPECT_EQ(Boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
}

std::vector<std::pair<std::string, std::string>> Burst(
    int forged_before, std::pair<std::string, std::string> device_answer, int forged_after,
    const std::string& forged_text) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < forged_before; ++i)
    out.emplace_back(forged_text, "10.1.3." + std::to_string(i % 250 + 1));
  out.push_back(std::move(device_answer));
  for (int i = 0; i < forged_after; ++i)
    out.emplace_back(forged_text, "10.1.3." + std::to_string(i % 250 + 1));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ForgedCredentialAnswers,
    ::testing::Values(
        CredentialBurst{
            "NoThenOkFromAnotherHost", {{"NO", ""}, {"OK", "10.1.1.99"}}, kWrongPassword},
        CredentialBurst{"NoThenOkFromTheDevicesAddress", {{"NO", ""}, {"OK", ""}}, kWrongPassword},
        CredentialBurst{"ErrorThenOk", {{"ok", ""}, {"OK", ""}}, kServerProblem},
        CredentialBurst{"ForgedOksAroundTheDevicesNo", Burst(500, {"NO", ""}, 500, "OK"),
                        kWrongPassword},
        CredentialBurst{"ForgedNosBeforeTheDevicesOk", Burst(500, {"OK", ""}, 500, "NO"), ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The change has been sent; answers for another PC and answers with other codes pour in on
// its channel around the device's own answer.
TEST_F(HostileSegmentTest, SettingsAnswerBurstGivesOneNoticeThenTheDevicesVerdict) {
  RunWindow([&](HeadlessWindow& w) {
    SelectFirstCamera(w);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");  // a new address, which is probed
    w.Click(IDC_IP_CHANGE);
    env.network.Deliver(SentWord("pwconfirm").at(0).local_port, Bytes("OK"), "10.1.1.21", 7005);
    env.backend.Pump();
    pinger().Finish({nettools::PingOutcome::kTimeout, nettools::PingOutcome::kTimeout});
    env.backend.Pump();
    const uint16_t port = SentWord("ipaddrset").at(0).local_port;
    for (int i = 0; i < 1000; ++i) {
      env.network.Deliver(port, AnswerDatagram(0xFA, kOtherPc), "10.1.1.21", 7005);
      env.network.Deliver(port, AnswerDatagram(uint8_t(i % 0xF0), kLocal), "10.1.1.21", 7005);
    }
    env.network.Deliver(port, AnswerDatagram(0xFA, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    EXPECT_EQ(env.backend.max_open_boxes(), 1);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Server changed network configuration");
    EXPECT_EQ(SentWord("cryptomac").size(), 1u);  // discovery runs again
    EXPECT_TRUE(w.Click(IDOK_EXIT));
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kNotForThisPc, "Camera changed IP Address"}));
}

TEST_F(HostileSegmentTest, VideoAnswerBurstGivesOneNoticeThenTheDevicesVerdict) {
  RunWindow([&](HeadlessWindow& w) {
    SelectFirstCamera(w);
    env.backend.SetModalScript(IDD_VIDEOSET_DIALOG,
                               [](HeadlessWindow& d) { d.Click(platform::kIdOk); });
    w.SendCommand(IDC_VIDEO_SET);
    const uint16_t port = SentWord("videosetc").at(0).local_port;
    for (int i = 0; i < 2000; ++i) {
      env.network.Deliver(port, AnswerDatagram(0xFC, kOtherPc), "10.1.1.21", 7005);
    }
    env.network.Deliver(port, AnswerDatagram(0xFD, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    EXPECT_EQ(env.backend.max_open_boxes(), 1);
    EXPECT_FALSE(env.network.IsPortOpen(port));
    EXPECT_TRUE(w.Click(IDOK_EXIT));
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"It's not a Brocasting return Socket.. Passing..",
                                               "Password Incorrect~!"}));
}

// Bad datagrams on a settings channel are lines in the log, never boxes, and they do not end
// the wait: the device's answer behind them still settles the change.
TEST_F(HostileSegmentTest, OversizeDatagramsOnTheSettingsChannelAreLoggedAndTheAnswerCounts) {
  RunWindow([&](HeadlessWindow& w) {
    SelectFirstCamera(w);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");  // a new address, which is probed
    w.Click(IDC_IP_CHANGE);
    env.network.Deliver(SentWord("pwconfirm").at(0).local_port, Bytes("OK"), "10.1.1.21", 7005);
    env.backend.Pump();
    pinger().Finish({nettools::PingOutcome::kTimeout, nettools::PingOutcome::kTimeout});
    env.backend.Pump();
    const uint16_t port = SentWord("ipaddrset").at(0).local_port;
    for (int i = 0; i < 2000; ++i) {
      env.network.DeliverError(port, platform::ReceiveError::kTruncated, 0);
    }
    env.backend.Pump();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(env.network.IsPortOpen(port));
    env.network.Deliver(port, AnswerDatagram(0xFA, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    EXPECT_FALSE(env.network.IsPortOpen(port));
    EXPECT_TRUE(w.Click(IDOK_EXIT));
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Camera changed IP Address"});
}

}  // namespace
}  // namespace ardvix::testing
