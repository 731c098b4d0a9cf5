#include <cstdio>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/announcement.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

constexpr const char* kLocal = "LI=192.168.0.10\n";

class DiscoveryTest : public MainWindowTest {
 protected:
  // The port the discovery channel sent "cryptomac" from.
  uint16_t DiscoveryPort() const {
    for (const auto& d : env.network.sent()) {
      if (std::string(d.bytes.begin(), d.bytes.begin() + 9) == "cryptomac") return d.local_port;
    }
    return 0;
  }
  // The discovery requests sent so far.
  std::vector<platform::headless::SentDatagram> Requests() const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& d : env.network.sent()) {
      if (std::string(d.bytes.begin(), d.bytes.begin() + 9) == "cryptomac") out.push_back(d);
    }
    return out;
  }
  void Answer(const FakeDevice& d, const std::string& from, const std::string& echo = kLocal) {
    env.network.Deliver(DiscoveryPort(), Announcement(d, echo), from, 7005);
    env.backend.Pump();
  }
};

TEST_F(DiscoveryTest, IpFindFlushesArpThenBroadcastsTheLocalAddressText) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    EXPECT_EQ(env.shell.commands(), std::vector<std::string>{"ip neigh flush all"});
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_FIND));
    EXPECT_EQ(w.TimerPeriod(TIMER_DISCOVERY), 10000);
    w.Click(IDOK_EXIT);
  });
  const auto sent = env.network.sent();
  ASSERT_GE(sent.size(), 1u);
  std::vector<uint8_t> expected(300, 0);
  const std::string head = std::string("cryptomac") + kLocal;
  std::copy(head.begin(), head.end(), expected.begin());
  EXPECT_EQ(sent[0].bytes, expected);
  EXPECT_EQ(sent[0].address, "255.255.255.255");
  EXPECT_EQ(sent[0].port, 7005);
}

TEST_F(DiscoveryTest, NothingAnswersForTenSecondsThenBroadcastingStops) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    const uint16_t port = DiscoveryPort();
    env.backend.AdvanceTime(9999);
    EXPECT_EQ(Requests().size(), 6u);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");  // no count without a device
    env.backend.AdvanceTime(1);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting STOP");
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
    EXPECT_FALSE(env.network.IsPortOpen(port));
    EXPECT_FALSE(w.TimerRunning(TIMER_DISCOVERY));
    EXPECT_FALSE(w.TimerRunning(TIMER_DISCOVERY_REPEAT));
    EXPECT_EQ(Requests().size(), 6u);
    w.Click(IDOK_EXIT);
  });
}

// One press sends the request six times, 500 ms apart, with the same bytes from the same
// socket; a device whose first answer was lost is listed from a later copy, and the answers
// to the other copies change nothing the operator sees or picked.
TEST_F(DiscoveryTest, RepeatedRequestsListLateDevicesAndChangeNothingListed) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    FakeDevice cam;
    cam.mac = "00:aa:bb:cc:dd:01";
    Answer(cam, "192.168.0.21");  // the one pause; the copies wait for it
    EXPECT_EQ(env.clock.sleeps(), std::vector<uint32_t>{5000});
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_EQ(Requests().size(), 1u);
    w.DoubleClickList(IDC_DEVICE_LIST, 0);
    w.TypeText(IDC_PASSWORD, "1234");

    env.backend.AdvanceTime(1);  // the copy that fell due during the pause
    EXPECT_EQ(Requests().size(), 2u);
    FakeDevice moved = cam;  // the same device, answering a copy with other texts
    moved.id = "changed";
    moved.gateway = "192.168.0.254";
    Answer(moved, "192.168.0.21");
    FakeDevice late;
    late.mac = "00:aa:bb:cc:dd:02";
    Answer(late, "192.168.0.22");
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 2);
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 0), "192.168.0.21");
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 5), "admin");
    EXPECT_EQ(w.GetText(IDC_ID), "admin");
    EXPECT_EQ(w.GetText(IDC_PASSWORD), "1234");
    EXPECT_EQ(w.GetIpAddress(IDC_GATEWAY).part[3], 1);  // 192.168.0.1, not .254

    env.backend.AdvanceTime(1998);  // the clock at 6999: copies at 5500, 6000 and 6500
    EXPECT_EQ(Requests().size(), 5u);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    env.backend.AdvanceTime(1);
    EXPECT_EQ(Requests().size(), 6u);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    // An answer within the period after the last copy (a busy PC still taking in the queue)
    // puts the count off by a period; a whole period without one settles it.
    env.backend.AdvanceTime(250);
    Answer(cam, "192.168.0.21");
    env.backend.AdvanceTime(250);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    env.backend.AdvanceTime(500);
    EXPECT_EQ(w.GetText(IDC_STATUS), "2 devices");
    FakeDevice later;
    later.mac = "00:aa:bb:cc:dd:03";
    Answer(later, "192.168.0.23");
    EXPECT_EQ(w.GetText(IDC_STATUS), "3 devices");
    env.backend.AdvanceTime(20000);
    EXPECT_EQ(Requests().size(), 6u);

    const auto requests = Requests();
    for (const auto& r : requests) {
      EXPECT_EQ(r.bytes, requests[0].bytes);
      EXPECT_EQ(r.local_port, requests[0].local_port);
      EXPECT_EQ(r.address, "255.255.255.255");
    }
    // The next press has no pause: its copies go out on time, and one device is "1 device".
    w.Click(IDC_IP_FIND);
    Answer(cam, "192.168.0.21");
    env.backend.AdvanceTime(2999);
    EXPECT_EQ(Requests().size(), 12u);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    env.backend.AdvanceTime(1);
    EXPECT_EQ(w.GetText(IDC_STATUS), "1 device");
    EXPECT_EQ(env.clock.sleeps().size(), 1u);
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

// A segment that keeps answering (a flood, another PC's repeats) does not hold the count
// back for ever: it is shown ten seconds after the last copy.
// A segment that never falls quiet: answers that list nothing new are counted three seconds
// after the last copy; a stream of ever new devices (a busy PC still taking in its queue)
// holds the count back until the sixtieth second.
TEST_F(DiscoveryTest, ASegmentThatNeverFallsQuietIsCountedOnceItListsNothingNew) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    FakeDevice cam;
    Answer(cam, "192.168.0.21");
    env.backend.AdvanceTime(2000);  // the clock at 7000: the last copy
    ASSERT_EQ(Requests().size(), 6u);
    for (int i = 0; i < 11; ++i) {
      env.backend.AdvanceTime(250);
      Answer(cam, "192.168.0.21");
    }
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    env.backend.AdvanceTime(250);
    EXPECT_EQ(w.GetText(IDC_STATUS), "1 device");
    w.Click(IDOK_EXIT);
  });
}

TEST_F(DiscoveryTest, ASegmentThatKeepsListingNewDevicesIsCountedAfterAMinute) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    FakeDevice cam;
    Answer(cam, "192.168.0.21");
    env.backend.AdvanceTime(2000);
    ASSERT_EQ(Requests().size(), 6u);
    for (int i = 0; i < 239; ++i) {
      env.backend.AdvanceTime(250);
      FakeDevice another;
      char mac[18];
      std::snprintf(mac, sizeof mac, "00:aa:bb:cc:%02x:%02x", i / 256, i % 256);
      another.mac = mac;
      Answer(another, "192.168.0.22");
    }
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    env.backend.AdvanceTime(250);
    EXPECT_EQ(w.GetText(IDC_STATUS), "240 devices");
    w.Click(IDOK_EXIT);
  });
}

// The count is discovery's own text: it never replaces what another flow wrote.
TEST_F(DiscoveryTest, TheCountLeavesAnotherFlowsStatusAlone) {
  RunWindow([&](HeadlessWindow& w) {
    FakeDevice cam;
    FindDevices(w, {{cam, "192.168.0.21"}});
    w.DoubleClickList(IDC_DEVICE_LIST, 0);
    w.TypeText(IDC_PASSWORD, "1234");
    w.Click(IDC_IP_CHANGE);
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Changing.....");
    env.backend.AdvanceTime(3000);
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Changing.....");
    w.Click(IDOK_EXIT);
  });
}

TEST_F(DiscoveryTest, AnnouncementsBecomeRowsOnePerMacWithThePauseOnlyOnce) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    FakeDevice cam;
    cam.mac = "00:aa:bb:cc:dd:01";
    Answer(cam, "192.168.0.21");
    EXPECT_EQ(env.clock.sleeps(), std::vector<uint32_t>{5000});
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    const std::vector<std::string> row = {"192.168.0.21",
                                          "00:aa:bb:cc:dd:01",
                                          "192.168.0.1",
                                          "255.255.255.0",
                                          "static",
                                          "admin",
                                          "80"};
    for (int col = 0; col < 7; ++col) EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, col), row[col]);
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
    EXPECT_FALSE(w.TimerRunning(TIMER_DISCOVERY));

    // The same MAC in other letter case, from another address: a second device with that
    // MAC. The row keeps the first one's texts and says where else the MAC answers.
    FakeDevice again = cam;
    again.mac = "00:AA:BB:CC:DD:01";
    again.boot_proto = "dhcp";
    Answer(again, "192.168.0.99");
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 0), "192.168.0.21 (MAC also at 192.168.0.99)");
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 4), "static");

    FakeDevice second;
    second.mac = "00:aa:bb:cc:dd:02";
    second.boot_proto = "dhcp";
    second.web_port = "";
    Answer(second, "192.168.0.22");
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 2);
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 1, 6), "Upgrade");

    // A later broadcast empties the list and has no pause.
    w.Click(IDC_IP_FIND);
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    Answer(cam, "192.168.0.21");
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_EQ(env.clock.sleeps().size(), 1u);
    EXPECT_EQ(w.LineCount(IDC_LOG), 8);  // datagram text and source, per accepted answer
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DiscoveryTest, ForeignFirstDatagramCancelsTheTimerAndEnablesIpChange) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    Answer(FakeDevice{}, "192.168.0.21", "LI=192.168.0.77\n");
    EXPECT_FALSE(w.TimerRunning(TIMER_DISCOVERY));
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_FIND));
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    EXPECT_TRUE(env.network.IsPortOpen(DiscoveryPort()));
    env.backend.AdvanceTime(20000);
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting .....");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"It's not a Brocasting return Socket.. "});
}

TEST_F(DiscoveryTest, OtherBootProtocolsAreShownAndNotListed) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    // A mode is compared without regard to case ("DHCP" is listed): "BOOTP" is another one.
    FakeDevice upper;
    upper.boot_proto = "BOOTP";
    Answer(upper, "192.168.0.21");
    FakeDevice empty;
    empty.mac = "00:11:22:33:44:66";
    empty.boot_proto = "";
    Answer(empty, "192.168.0.22");
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
    // The same answer to another copy of the request goes to the log; the next press may
    // show it again.
    Answer(upper, "192.168.0.21");
    EXPECT_EQ(Boxes().size(), 2u);
    w.Click(IDC_IP_FIND);
    Answer(upper, "192.168.0.21");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"BOOTP", "", "BOOTP"}));
  EXPECT_EQ(env.clock.sleeps(), std::vector<uint32_t>{5000});
}

TEST_F(DiscoveryTest, FailedReceiveClosesTheChannelAndLetsTheOperatorStartAgain) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    const uint16_t first_port = DiscoveryPort();
    env.network.DeliverError(first_port, platform::ReceiveError::kTruncated, 90);
    env.backend.Pump();
    EXPECT_FALSE(env.network.IsPortOpen(first_port));
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
    // No copy of the request opens a new channel behind the operator's back.
    env.backend.AdvanceTime(3000);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_FALSE(w.TimerRunning(TIMER_DISCOVERY_REPEAT));
    env.network.ClearSent();
    w.Click(IDC_IP_FIND);
    EXPECT_NE(DiscoveryPort(), first_port);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Socket error when receiving packets.. restart broadcasting~!",
                         "The datagram was too large and was truncated"}));
}

TEST_F(DiscoveryTest, WithoutALocalAddressIpFindOnlyFlushesArpAndSaysSo) {
  env.host.SetUnresolvable("fieldlaptop");
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    EXPECT_EQ(env.shell.commands(), std::vector<std::string>{"ip neigh flush all"});
    EXPECT_EQ(w.GetText(IDC_STATUS), "Broadcasting standby.....");
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_FIND));
    EXPECT_TRUE(env.network.sent().empty());
    w.PressEscape();
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "네트워크 설정을 확인 하십시요. 설치된 PC에 IP가 할당되지 않았습니다."});
}

TEST_F(DiscoveryTest, FarewellGoesOutOnTheOpenDiscoverySocket) {
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    w.PressEscape();
  });
  const auto sent = SentTo(7005);  // the WS-Discovery probe goes to 3702 from its own socket
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::string(sent[1].bytes.begin(), sent[1].bytes.begin() + 9), "destroyee");
  EXPECT_EQ(sent[1].local_port, sent[0].local_port);
}

}  // namespace
}  // namespace ardvix::testing
