// IP Find on a segment of announced and ONVIF devices: the WS-Discovery probe beside the
// announcement request, one row per MAC with its vendor and how it was found, what an
// ONVIF-only row offers, and ProbeMatches that must cost nothing but a log line.
#include <string>
#include <vector>

#include "discovery/device_list.h"
#include "discovery/mac_vendor.h"
#include "main_window_fixture.h"
#include "support/announcement.h"
#include "support/probe_matches.h"
#include "window/device_row_menu.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using platform::headless::SentDatagram;
using window::DeviceRowMenu;
using namespace window;

constexpr const char* kLocal = "LI=192.168.0.10\n";
constexpr int kEth = 2;  // the PC's interface on the cameras' segment

class OnvifDiscoveryTest : public MainWindowTest {
 protected:
  OnvifDiscoveryTest() {
    platform::InterfaceInfo eth;
    eth.name = "eth0";
    eth.index = kEth;
    eth.address = Ip(192, 168, 0, 10);
    eth.netmask = Ip(255, 255, 255, 0);
    eth.up = eth.broadcast = true;
    env.host.SetInterfaces({eth});
  }

  std::vector<SentDatagram> Probes() const { return SentTo(3702); }
  // The multicast copies of the probe (not the directed ones to a device).
  std::vector<SentDatagram> MulticastProbes() const {
    std::vector<SentDatagram> out;
    for (const auto& d : Probes()) {
      if (d.address == "239.255.255.250") out.push_back(d);
    }
    return out;
  }
  // A device's ProbeMatches to this press's probe, as it arrives on the segment's interface.
  void OnvifAnswer(const std::string& from, const std::string& match) {
    const auto probes = MulticastProbes();
    ASSERT_FALSE(probes.empty());
    env.network.Deliver(probes.back().local_port,
                        ProbeMatchesDatagram(ProbeMessageId(probes.back().bytes), match), from,
                        3702, kEth);
    env.backend.Pump();
  }
  void Announce(const FakeDevice& d, const std::string& from) {
    env.network.Deliver(DiscoveryPort(), Announcement(d, kLocal), from, 7005, kEth);
    env.backend.Pump();
  }
  std::vector<std::string> Row(HeadlessWindow& w, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < discovery::DeviceList::kColumns; ++c)
      cells.push_back(w.CellText(IDC_DEVICE_LIST, row, c));
    return cells;
  }
};

TEST_F(OnvifDiscoveryTest, EachPressProbesWithItsOwnIdAsOftenAsItAnnouncesFromItsOwnSocket) {
  std::vector<uint8_t> request(300, 0);
  const std::string head = std::string("cryptomac") + kLocal;
  std::copy(head.begin(), head.end(), request.begin());
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    env.backend.AdvanceTime(3000);
    const auto first = MulticastProbes();
    ASSERT_EQ(first.size(), 6u);
    const std::string id = ProbeMessageId(first[0].bytes);
    EXPECT_EQ(id.rfind("urn:uuid:", 0), 0u);
    for (const auto& p : first) {
      EXPECT_EQ(p.bytes, first[0].bytes);  // every copy: the same bytes, the same socket
      EXPECT_EQ(p.local_port, first[0].local_port);
      EXPECT_FALSE(p.failed);
    }
    EXPECT_NE(first[0].local_port, DiscoveryPort());
    // The announcement request is untouched: six copies of the same 300 bytes.
    const auto requests = SentTo(7005);
    ASSERT_EQ(requests.size(), 6u);
    for (const auto& r : requests) EXPECT_EQ(r.bytes, request);

    env.backend.AdvanceTime(10000);  // nothing answered: broadcasting stops
    EXPECT_FALSE(env.network.IsPortOpen(first[0].local_port));
    w.Click(IDC_IP_FIND);
    const auto second = MulticastProbes();
    ASSERT_EQ(second.size(), 7u);
    EXPECT_NE(ProbeMessageId(second.back().bytes), id);
    w.Click(IDOK_EXIT);
  });
}

// Announced only, both (ONVIF answering first), ONVIF only; each answering several copies.
TEST_F(OnvifDiscoveryTest, AMixedSiteListsOneRowPerMacWithItsVendorAndHowItWasFound) {
  env.neighbours.SetLinkAddress(Ip(192, 168, 0, 102), {0x00, 0x11, 0x22, 0x33, 0x44, 0x02});
  env.neighbours.SetLinkAddress(Ip(192, 168, 0, 103), {0x02, 0x00, 0x00, 0x00, 0x00, 0x03});
  const FakeDevice announced{
      "00:11:22:33:44:01", "192.168.0.1", "255.255.255.0", "static", "cam1", "80"};
  const FakeDevice both{"00:11:22:33:44:02", "192.168.0.1", "255.255.255.0", "dhcp", "cam2", "80"};
  // Every device answers once: the "both" device's XAddrs name another network first, and
  // the one naming the address it answers from counts.
  const auto answer_all = [&] {
    OnvifAnswer("192.168.0.102", ProbeMatchXml("http://10.9.9.9/onvif/device_service "
                                               "http://192.168.0.102/onvif/device_service",
                                               "Gate", "NV-1"));
    OnvifAnswer("192.168.0.103", ProbeMatchXml("http://192.168.0.103:8080/onvif/device_service",
                                               "Door%20Cam", "NV-9"));
    Announce(both, "192.168.0.102");
    Announce(announced, "192.168.0.101");
  };
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    for (int copy = 0; copy < 3; ++copy) {
      answer_all();
      env.backend.AdvanceTime(500);
    }
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    // List Clear during the press: the next answers list the devices again.
    w.Click(IDC_LIST_CLEAR);
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    answer_all();
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    const auto& vendors = discovery::InstalledVendors();
    EXPECT_EQ(Row(w, 0), (std::vector<std::string>{"192.168.0.102", "00:11:22:33:44:02",
                                                   "192.168.0.1", "255.255.255.0", "dhcp", "cam2",
                                                   "80", vendors.Lookup(both.mac), "both"}));
    EXPECT_EQ(Row(w, 1), (std::vector<std::string>{"192.168.0.103", "02:00:00:00:00:03", "", "", "",
                                                   "Door Cam (NV-9)", "8080",
                                                   "Locally administered", "ONVIF"}));
    EXPECT_EQ(Row(w, 2),
              (std::vector<std::string>{"192.168.0.101", "00:11:22:33:44:01", "192.168.0.1",
                                        "255.255.255.0", "static", "cam1", "80",
                                        vendors.Lookup(announced.mac), "announcement"}));
    env.backend.AdvanceTime(5000);
    EXPECT_EQ(w.GetText(IDC_STATUS), "3 devices");
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
}

// A selected announced device that then answers the probe too: its row only says "both",
// and nothing the operator loaded changes.
TEST_F(OnvifDiscoveryTest, AnAnnouncedDeviceAnsweringTheProbeLaterKeepsWhatWasSelected) {
  env.neighbours.SetLinkAddress(Ip(192, 168, 0, 105), {0x00, 0x11, 0x22, 0x33, 0x44, 0x05});
  // Its MAC announced in lower case and with dashes: still the same device.
  const FakeDevice device{
      "00-11-22-33-44-05", "192.168.0.1", "255.255.255.0", "static", "cam5", "80"};
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    Announce(device, "192.168.0.105");
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    ASSERT_TRUE(w.DoubleClickList(IDC_DEVICE_LIST, 0));
    const protocol::DeviceRecord selected = dlg().state().device.row;
    const std::string form_mac = w.GetText(IDC_MAC);
    EXPECT_EQ(selected.macAddress, device.mac);
    for (int copy = 0; copy < 3; ++copy) {
      OnvifAnswer("192.168.0.105",
                  ProbeMatchXml("http://192.168.0.105/onvif/device_service", "Other%20name"));
      Announce(device, "192.168.0.105");
    }
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, discovery::DeviceList::kFoundByColumn), "both");
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, discovery::DeviceList::kIdColumn), "cam5");
    // One device from one address, both ways: no second device with its MAC.
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 0), "192.168.0.105");
    EXPECT_EQ(dlg().state().device.row.Cells(), selected.Cells());
    EXPECT_EQ(w.GetText(IDC_MAC), form_mac);
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
}

// No neighbour entry yet: the probe goes once more straight to the device, out of the
// interface it answered on and once per press however often it answers, and the table is
// read again; a device whose MAC never shows is given up with a log line.
TEST_F(OnvifDiscoveryTest, AMissingMacIsLookedForAgainAfterOneDirectedProbeThenGivenUp) {
  const auto directed = [&] {
    std::vector<std::string> out;
    for (const auto& p : Probes()) {
      if (p.address == "239.255.255.250") continue;
      out.push_back(p.address +
                    (p.on_one_interface ? " on " + std::to_string(p.interface_index) : " routed"));
    }
    return out;
  };
  const std::vector<std::string> once = {"192.168.0.103 on 2", "192.168.0.104 on 2"};
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    OnvifAnswer("192.168.0.103", ProbeMatchXml("http://192.168.0.103/onvif/device_service"));
    OnvifAnswer("192.168.0.104", ProbeMatchXml("http://192.168.0.104/onvif/device_service"));
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    EXPECT_EQ(directed(), once);

    env.neighbours.SetLinkAddress(Ip(192, 168, 0, 103), {0x02, 0, 0, 0, 0, 0x03});
    env.backend.AdvanceTime(300);
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 1), "02:00:00:00:00:03");
    env.backend.AdvanceTime(5000);
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_FALSE(w.TimerRunning(TIMER_ONVIF_LOOKUP));
    EXPECT_NE(w.GetText(IDC_LOG).find("192.168.0.104 answered, but its MAC address is not known"),
              std::string::npos);
    // Answers to later copies of the probe look it up again, and send nothing more to it.
    OnvifAnswer("192.168.0.104", ProbeMatchXml("http://192.168.0.104/onvif/device_service"));
    env.backend.AdvanceTime(5000);
    EXPECT_EQ(directed(), once);
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
}

// A ProbeMatch stands for the host that sent it. XAddrs that name the router (whose MAC the
// PC knows) or the limited broadcast, and an answer whose source is the subnet's broadcast
// address, give no row and no directed probe: a log line each, nothing else.
TEST_F(OnvifDiscoveryTest, AnAnswerSpeakingForAnotherHostGivesNoRowAndNoDirectedProbe) {
  env.neighbours.SetLinkAddress(Ip(192, 168, 0, 1), {0x00, 0x11, 0x22, 0x33, 0x44, 0xFE});
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    OnvifAnswer("192.168.0.103", ProbeMatchXml("http://192.168.0.1/onvif/device_service "
                                               "http://255.255.255.255/onvif/device_service",
                                               "Router"));
    OnvifAnswer("192.168.0.104", ProbeMatchXml("http://255.255.255.255/onvif/device_service"));
    OnvifAnswer("192.168.0.255", ProbeMatchXml("http://192.168.0.255/onvif/device_service"));
    env.backend.AdvanceTime(5000);
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    for (const auto& p : Probes()) EXPECT_EQ(p.address, "239.255.255.250");
    const std::string log = w.GetText(IDC_LOG);
    for (const char* line :
         {"a device answering from 192.168.0.103 does not give that address in its XAddrs",
          "a device answering from 192.168.0.104 does not give that address in its XAddrs",
          "an answer from 192.168.0.255, which is not a host address on the segment"}) {
      EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
}

std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<x>";
    close = "</x>" + close;
  }
  return open + close;
}

TEST_F(OnvifDiscoveryTest, HostileProbeMatchesCostALogLineAndNoBoxOrRow) {
  env.neighbours.SetLinkAddress(Ip(192, 168, 0, 103), {0x02, 0, 0, 0, 0, 0x03});
  const std::string match = ProbeMatchXml("http://192.168.0.103/onvif/device_service");
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    const uint16_t port = MulticastProbes().back().local_port;
    const std::string id = ProbeMessageId(MulticastProbes().back().bytes);
    const auto valid = ProbeMatchesDatagram(id, match);
    std::vector<uint8_t> oversize = ProbeMatchesDatagram(id, match + std::string(33 * 1024, ' '));
    std::vector<uint8_t> truncated(valid.begin(), valid.begin() + valid.size() / 2);
    std::string entity = std::string(valid.begin(), valid.end());
    entity.insert(entity.find("<SOAP-ENV:Envelope"),
                  "<!DOCTYPE e [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>");
    const std::vector<std::vector<uint8_t>> hostile = {
        ProbeMatchesDatagram("urn:uuid:another-press", match),
        ProbeMatchesDatagram(id, match + "<d:ProbeMatch>" + Nested(200) + "</d:ProbeMatch>"),
        {entity.begin(), entity.end()},
        truncated,
        oversize,
        {'<', 'a', '>', 0xFF, 0xFE, '<'},
        {},
        ProbeMatchesDatagram(id, ProbeMatchXml("http://camera.local/onvif/device_service")),
    };
    for (const auto& datagram : hostile) {
      env.network.Deliver(port, datagram, "192.168.0.103", 3702, kEth);
      env.backend.Pump();
    }
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    EXPECT_TRUE(Boxes().empty());
    const std::string log = w.GetText(IDC_LOG);
    size_t lines = 0;
    for (size_t at = log.find("WS-Discovery:"); at != std::string::npos;
         at = log.find("WS-Discovery:", at + 1))
      ++lines;
    EXPECT_EQ(lines, hostile.size());
    // The socket still serves this press.
    env.network.Deliver(port, valid, "192.168.0.103", 3702, kEth);
    env.backend.Pump();
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
}

// An ONVIF-only row: its web page from its XAddr's port, Copy, Ping; a double click explains
// where its settings are changed and picks nothing; re-addressing leaves it out.
TEST_F(OnvifDiscoveryTest, AnOnvifOnlyRowOffersItsPageCopyAndPingButIsNeverSelected) {
  env.neighbours.SetLinkAddress(Ip(192, 168, 0, 103), {0x02, 0, 0, 0, 0, 0x03});
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    OnvifAnswer("192.168.0.103",
                ProbeMatchXml("http://192.168.0.103:8080/onvif/device_service", "Door"));
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);

    EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 0, DeviceRowMenu::kOpenWebPage));
    EXPECT_EQ(env.backend.opened_urls(), std::vector<std::string>{"http://192.168.0.103:8080/"});
    ASSERT_TRUE(w.SelectRows(IDC_DEVICE_LIST, {0}));
    EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 0, DeviceRowMenu::kCopyRows));
    EXPECT_EQ(env.backend.clipboard(), "192.168.0.103\t02:00:00:00:00:03\t\t\t\tDoor\t8080");
    env.shell.ClearCommands();
    EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 0, DeviceRowMenu::kPingRow));
    const auto commands = env.shell.commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_NE(commands.back().find("192.168.0.103"), std::string::npos);
    EXPECT_TRUE(Boxes().empty());

    EXPECT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, 0, DeviceRowMenu::kReaddress));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], window::kOnvifOnlyText);

    EXPECT_TRUE(w.DoubleClickList(IDC_DEVICE_LIST, 0));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], window::kOnvifOnlyText);
    EXPECT_TRUE(dlg().state().device.row.macAddress.empty());
    EXPECT_EQ(w.GetText(IDC_MAC), "");
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_FALSE(w.IsControlEnabled(IDC_PING));
    w.Click(IDOK_EXIT);
  });
}

}  // namespace
}  // namespace ardvix::testing
