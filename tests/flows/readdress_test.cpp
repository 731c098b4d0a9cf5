// "Re-address selected...": several cameras moved to consecutive free addresses with one
// password, several at a time; nothing goes to an address that was not probed free.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/announcement.h"
#include "window/device_row_menu.h"
#include "window/readdress_template.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;

// The local-address text that ListCameras' announcements carry and that each ipaddrset request and
// each answer datagram ends with.
constexpr const char* kLocal = "LI=192.168.0.10\n";

// The command word is the first nine bytes; "pwconfirm", "ipaddrset", "dynamcset" and "cryptomac"
// are each nine letters long. The datagram must hold at least nine bytes.
std::string Word(const platform::headless::SentDatagram& d) {
  return std::string(d.bytes.begin(), d.bytes.begin() + 9);
}
// Text up to the first NUL byte; when there is none, find gives npos and substr keeps the whole
// datagram.
std::string Text(const platform::headless::SentDatagram& d) {
  std::string text(d.bytes.begin(), d.bytes.end());
  return text.substr(0, text.find('\0'));
}

// Helpers for the re-address dialog: they list the cameras, open the dialog on selected rows, and
// find and answer the requests it sends, by command word and by camera.
class ReaddressTest : public MainWindowTest {
 protected:
  // Four cameras on interface 3, listed at 10.1.1.21..24. clone_from: where a second device
  // with the first camera's MAC answers, if anywhere.
  void ListCameras(HeadlessWindow& w, const std::string& clone_from = "") {
    std::vector<ListedDevice> devices;
    for (int i = 1; i <= 4; ++i) {
      devices.push_back({{"00:11:22:33:44:0" + std::to_string(i), "10.1.1.254", "255.255.0.0",
                          "static", "cam" + std::to_string(i), "80"},
                         "10.1.1.2" + std::to_string(i),
                         3});
    }
    FindDevices(w, devices);
    if (!clone_from.empty()) {
      // A second announcement of camera 1's own record from clone_from, so the same MAC is heard
      // from two addresses.
      env.network.Deliver(DiscoveryPort(), Announcement(devices[0].device, kLocal), clone_from,
                          7005, 3);
      env.backend.Pump();
    }
    // Forgets the discovery request, so SentWord and RequestTo see only what the dialog sends
    // afterwards.
    env.network.ClearSent();
  }
  // Selects the rows and opens the dialog from the row menu; script runs inside it.
  void OpenDialog(HeadlessWindow& w, const std::vector<int>& rows,
                  const std::function<void(HeadlessWindow&)>& script) {
    // The dialog's script is registered before the menu item opens the modal dialog, which runs
    // it.
    env.backend.SetModalScript(IDD_READDRESS_DIALOG, script);
    ASSERT_TRUE(w.SelectRows(IDC_DEVICE_LIST, rows));
    // The menu is opened on the first selected row.
    ASSERT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, rows.front(), DeviceRowMenu::kReaddress));
  }
  // The default password "pw" is what the pwconfirm text in the tests expects between the "="
  // signs.
  void Fill(HeadlessWindow& d, const std::string& first, const std::string& password = "pw") {
    d.TypeIpAddress(IDC_RA_FIRST, first);
    d.TypeText(IDC_RA_PASSWORD, password);
  }
  // Every sent datagram whose first nine bytes are the word, in the order they were sent.
  std::vector<platform::headless::SentDatagram> SentWord(const std::string& word) const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& s : env.network.sent()) {
      if (Word(s) == word) out.push_back(s);
    }
    return out;
  }
  // The last request of that word to camera `camera` (1..4, MAC 00:11:22:33:44:0<camera>).
  std::optional<platform::headless::SentDatagram> RequestTo(const std::string& word,
                                                            int camera) const {
    std::optional<platform::headless::SentDatagram> last;
    // Matches the "MAC" field of the request text; like ListCameras, this holds only for cameras 1
    // to 9.
    const std::string mac = "MAC00:11:22:33:44:0" + std::to_string(camera);
    for (const auto& s : SentWord(word)) {
      // Keeps the last match, so after retries the answer goes to the latest copy's local port;
      // nullopt when the camera was sent no such request.
      if (Text(s).find(mac) != std::string::npos) last = s;
    }
    return last;
  }
  // `from` answers the credential request to camera `camera`.
  void AnswerCredential(int camera, const std::string& from, const std::string& answer) {
    const auto request = RequestTo("pwconfirm", camera);
    ASSERT_TRUE(request) << "no pwconfirm to camera " << camera;
    // The answer goes to the socket of the last pwconfirm for that camera, from `from`, source
    // port 7005.
    env.network.Deliver(request->local_port, std::vector<uint8_t>(answer.begin(), answer.end()),
                        from, 7005);
    env.backend.Pump();
  }
  void AnswerCredential(int camera, const std::string& answer) {
    AnswerCredential(camera, "10.1.1.2" + std::to_string(camera), answer);
  }
  // With the default code, the tests below expect the camera to end "Changed".
  void AnswerAddressSet(int camera, uint8_t code = 0xFA) {
    const auto request = RequestTo("ipaddrset", camera);
    ASSERT_TRUE(request) << "no ipaddrset to camera " << camera;
    env.network.Deliver(request->local_port, AnswerDatagram(code, kLocal),
                        "10.1.1.2" + std::to_string(camera), 7005);
    env.backend.Pump();
  }
  // One column of the results list, top to bottom, one cell per selected camera.
  std::vector<std::string> Column(HeadlessWindow& d, int column) {
    std::vector<std::string> cells;
    for (int r = 0; r < d.RowCount(IDC_RA_RESULTS); ++r)
      cells.push_back(d.CellText(IDC_RA_RESULTS, r, column));
    return cells;
  }
};

TEST_F(ReaddressTest, AnOccupiedAddressIsSkippedAndEveryCameraIsChangedInListOrder) {
  const auto csv_path = std::filesystem::current_path() / "results.csv";
  // The save dialog will answer with this path inside the fixture's working directory, where
  // IDC_RA_SAVE writes the CSV.
  env.backend.save_file_answer = csv_path.string();
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    // The re-address entry is the third item of the row menu.
    ASSERT_EQ(w.RowMenu(IDC_DEVICE_LIST).at(2).text, "&Re-address selected...");
    OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
      EXPECT_EQ(d.tmpl().caption, "Re-address cameras");
      // Mask and gateway from the first selected camera; one row per camera.
      EXPECT_EQ(d.GetText(IDC_RA_MASK), "255.255.0.0");
      EXPECT_EQ(d.GetText(IDC_RA_GATEWAY), "10.1.1.254");
      EXPECT_EQ(Column(d, kRaOldColumn),
                (std::vector<std::string>{"10.1.1.21", "10.1.1.22", "10.1.1.23"}));
      Fill(d, "10.1.2.150");
      ASSERT_TRUE(d.Click(IDC_RA_START));
      // Starting sends no request yet, only one batch probe of candidate addresses on the cameras'
      // interface 3, beginning at the first address.
      ASSERT_EQ(pinger().batch_jobs.size(), 1u);
      const auto& job = pinger().batch_jobs[0];
      EXPECT_EQ(job.interface_index, 3);
      // At least four targets, so the trace below, with one address in use, still has three free
      // ones.
      ASSERT_GE(job.targets.size(), 4u);
      EXPECT_EQ(job.targets[0], Ip(10, 1, 2, 150));
      EXPECT_TRUE(SentWord("pwconfirm").empty()) << "sent before the probe";
      EXPECT_FALSE(d.IsControlEnabled(IDC_RA_START));

      // One verdict per target: 'f' means free, 'u' means a host answers there.
      std::string verdicts(job.targets.size(), 'f');
      verdicts[1] = 'u';  // 10.1.2.151 answers
      pinger().FinishBatch(verdicts);
      env.backend.Pump();
      // The cameras are changed at the same time, each on sockets of its own.
      const auto confirms = SentWord("pwconfirm");
      ASSERT_EQ(confirms.size(), 3u);
      for (int i = 1; i <= 3; ++i) {
        // Each credential request reads "pwconfirm", "MAC" and the MAC, then the camera's ID and
        // "=pw=".
        EXPECT_EQ(Text(confirms[i - 1]), "pwconfirmMAC00:11:22:33:44:0" + std::to_string(i) +
                                             "cam" + std::to_string(i) + "=pw=");
        EXPECT_EQ(confirms[i - 1].address, "255.255.255.255");
      }
      // Different local ports show that each camera has a socket of its own.
      EXPECT_NE(confirms[0].local_port, confirms[1].local_port);
      for (int i = 1; i <= 3; ++i) {
        // The ipaddrset for a camera is only looked for after its credential answer; test
        // EveryCameraEndsWithItsOwnResult shows that a refused camera gets none.
        AnswerCredential(i, "OK");
        AnswerAddressSet(i);
      }
      const auto sets = SentWord("ipaddrset");
      ASSERT_EQ(sets.size(), 3u);
      // Layout of the address request: the MAC, then address, gateway and netmask lines, then the
      // local text.
      EXPECT_EQ(Text(sets[0]),
                std::string("ipaddrsetMAC00:11:22:33:44:01address 10.1.2.150\ngateway "
                            "10.1.1.254\nnetmask 255.255.0.0\n") +
                    kLocal);
      EXPECT_NE(Text(sets[1]).find("address 10.1.2.152\n"), std::string::npos);
      EXPECT_NE(Text(sets[2]).find("address 10.1.2.153\n"), std::string::npos);
      EXPECT_EQ(Column(d, kRaNewColumn),
                (std::vector<std::string>{"10.1.2.150", "10.1.2.152", "10.1.2.153"}));
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Changed", "Changed", "Changed"}));
      EXPECT_EQ(d.GetText(IDC_RA_STATUS),
                "3 of 3 cameras changed. In use on the segment, skipped: 10.1.2.151. The list is "
                "being filled again.");
      // The progress bar counts finished cameras, here 3 of 3.
      EXPECT_EQ(d.Control(IDC_RA_PROGRESS)->progress, 3);
      EXPECT_EQ(d.Control(IDC_RA_PROGRESS)->progress_maximum, 3);
      // Discovery runs again behind the dialog.
      EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
      EXPECT_EQ(SentWord("cryptomac").size(), 1u);

      // Saves the CSV while the dialog is open; the file is read only after the window has closed.
      ASSERT_TRUE(d.Click(IDC_RA_SAVE));
      d.PressEscape();
    });
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
  std::ifstream in(csv_path);
  std::stringstream text;
  text << in.rdbuf();
  // CRLF line ends; a header, then one row per camera in list order.
  EXPECT_EQ(text.str(),
            "MAC Address,Old IP Address,New IP Address,Result\r\n"
            "00:11:22:33:44:01,10.1.1.21,10.1.2.150,Changed\r\n"
            "00:11:22:33:44:02,10.1.1.22,10.1.2.152,Changed\r\n"
            "00:11:22:33:44:03,10.1.1.23,10.1.2.153,Changed\r\n");
}

TEST_F(ReaddressTest, EveryCameraEndsWithItsOwnResult) {
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2, 3}, [&](HeadlessWindow& d) {
      Fill(d, "10.1.2.150");
      d.Click(IDC_RA_START);
      pinger().FinishBatch(std::string(pinger().batch_jobs[0].targets.size(), 'f'));
      env.backend.Pump();
      AnswerCredential(1, "NO");
      // A forged "OK" from another host for the second camera is not heard.
      AnswerCredential(2, "10.1.1.99", "OK");
      AnswerCredential(3, "OK");  // the third answers nothing to its ipaddrset
      AnswerCredential(4, "OK");
      AnswerAddressSet(4);
      // Eight seconds of time lets every retry run out, so each camera reaches its final result.
      env.backend.AdvanceTime(8000);
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Password refused", "No answer", "Sent, not confirmed",
                                          "Changed"}));
      // The refused camera got no ipaddrset; the one silent to pwconfirm neither, after five
      // copies of it. The plan stands: the addresses of cameras that did not change stay
      // unused.
      const auto sets = SentWord("ipaddrset");
      EXPECT_EQ(sets.size(), 6u);  // five copies to the third camera, one to the fourth
      EXPECT_FALSE(RequestTo("ipaddrset", 1));
      EXPECT_FALSE(RequestTo("ipaddrset", 2));
      EXPECT_NE(Text(*RequestTo("ipaddrset", 3)).find("address 10.1.2.152\n"), std::string::npos);
      EXPECT_NE(Text(*RequestTo("ipaddrset", 4)).find("address 10.1.2.153\n"), std::string::npos);
      size_t to_second = 0;
      for (const auto& c : SentWord("pwconfirm"))
        to_second += Text(c).find("44:02") != std::string::npos;
      EXPECT_EQ(to_second, 5u);
      // Only a changed camera shows a new address.
      EXPECT_EQ(Column(d, kRaNewColumn), (std::vector<std::string>{"", "", "", "10.1.2.153"}));
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
}

// A first Cancel while requests are under way does not end the dialog; the changes finish, and a
// second Cancel ends it.
TEST_F(ReaddressTest, CancelLetsTheCamerasUnderWayFinish) {
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
      Fill(d, "10.1.2.150");
      d.Click(IDC_RA_START);
      pinger().FinishBatch(std::string(pinger().batch_jobs[0].targets.size(), 'f'));
      env.backend.Pump();
      ASSERT_EQ(SentWord("pwconfirm").size(), 3u);
      ASSERT_TRUE(d.Click(platform::kIdCancel));
      EXPECT_FALSE(d.ended()) << "the cameras are still being changed";
      for (int i = 1; i <= 3; ++i) {
        AnswerCredential(i, "OK");
        AnswerAddressSet(i);
      }
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Changed", "Changed", "Changed"}));
      EXPECT_EQ(SentWord("cryptomac").size(), 1u) << "the list is filled again";
      ASSERT_TRUE(d.Click(platform::kIdCancel));
      EXPECT_TRUE(d.ended());
    });
    w.Click(IDOK_EXIT);
  });
}

TEST_F(ReaddressTest, CancelDuringTheProbeSendsNothingAndLeavesTheListAlone) {
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1}, [&](HeadlessWindow& d) {
      Fill(d, "10.1.2.150");
      d.Click(IDC_RA_START);
      // Escape during the probe marks the run cancelled, but the dialog waits for the probe to
      // end.
      ASSERT_TRUE(d.PressEscape());
      EXPECT_FALSE(d.ended()) << "the probe is still running";
      pinger().FinishBatch(std::string(pinger().batch_jobs[0].targets.size(), 'f'));
      env.backend.Pump();
      EXPECT_EQ(Column(d, kRaResultColumn), (std::vector<std::string>{"Cancelled", "Cancelled"}));
      // Nothing at all is sent: no credential request and no new discovery, as ListCameras had
      // cleared the list of sent datagrams.
      EXPECT_TRUE(env.network.sent().empty());
      // The device list keeps its four rows because no discovery ran again.
      EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 4);
      ASSERT_TRUE(d.PressEscape());
      EXPECT_TRUE(d.ended());
    });
    w.Click(IDOK_EXIT);
  });
}

TEST_F(ReaddressTest, NothingIsSentToAnAddressThatWasNotProbedFree) {
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1}, [&](HeadlessWindow& d) {
      Fill(d, "10.1.2.150");
      d.Click(IDC_RA_START);
      const size_t n = pinger().batch_jobs[0].targets.size();
      // Only the first address was probed free: the other could not be probed at all.
      pinger().FinishBatch("f" + std::string(n - 1, 'n'));
      env.backend.Pump();
      AnswerCredential(1, "OK");
      AnswerAddressSet(1);
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Changed", "Not probed, skipped"}));
      EXPECT_EQ(SentWord("pwconfirm").size(), 1u);
      ASSERT_EQ(SentWord("ipaddrset").size(), 1u);
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
}

// "Import plan...": each selected camera takes its row of a site plan (its own address,
// mask and gateway, or DHCP) instead of an address of a range; a camera without a row gets
// nothing, and a plan that cannot be read changes nothing.
TEST_F(ReaddressTest, AnImportedPlanGivesEachCameraItsRow) {
  const auto plan = std::filesystem::current_path() / "plan.csv";
  // The plan gives camera 1 a static address, camera 2 DHCP, and has a row for a MAC that is not
  // selected; camera 3 has no row.
  std::ofstream(plan) << "MAC,address,mask,gateway,name\n"
                         "00:11:22:33:44:01,10.1.3.10,255.255.255.0,10.1.3.1,door\n"
                         "00:11:22:33:44:02,dhcp,,,hall\n"
                         "00:11:22:33:44:09,10.1.3.11,255.255.255.0,10.1.3.1,elsewhere\n";
  const auto bad = std::filesystem::current_path() / "bad.csv";
  // The bad plan's address has an octet above 255.
  std::ofstream(bad)
      << "MAC,address,mask,gateway\n00:11:22:33:44:01,10.1.3.300,255.0.0.0,10.1.3.1\n";
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
      env.backend.open_file_answer = bad.string();
      ASSERT_TRUE(d.Click(IDC_RA_IMPORT));
      // After the bad plan nothing is taken and the New column stays blank; its box is checked
      // after the window closes.
      EXPECT_EQ(Column(d, kRaNewColumn), (std::vector<std::string>{"", "", ""}));

      env.backend.open_file_answer = plan.string();
      ASSERT_TRUE(d.Click(IDC_RA_IMPORT));
      EXPECT_EQ(Column(d, kRaNewColumn), (std::vector<std::string>{"10.1.3.10", "dhcp", ""}));
      EXPECT_EQ(d.GetText(IDC_RA_STATUS), "Plan imported: 2 of 3 cameras have a row in it.");
      // With a plan loaded the addresses come from it, so the first-address box is disabled.
      EXPECT_FALSE(d.IsControlEnabled(IDC_RA_FIRST));
      d.TypeText(IDC_RA_PASSWORD, "pw");
      ASSERT_TRUE(d.Click(IDC_RA_START));
      ASSERT_EQ(pinger().batch_jobs.size(), 1u);
      // Only camera 1's static address is probed; the DHCP camera and the camera without a row
      // need no probe.
      EXPECT_EQ(pinger().batch_jobs[0].targets, std::vector<uint32_t>{Ip(10, 1, 3, 10)});
      pinger().FinishBatch("f");
      env.backend.Pump();
      // The camera with no row in the plan is sent nothing.
      EXPECT_FALSE(RequestTo("pwconfirm", 3));
      AnswerCredential(1, "OK");
      AnswerCredential(2, "OK");
      EXPECT_EQ(Text(*RequestTo("ipaddrset", 1)),
                std::string("ipaddrsetMAC00:11:22:33:44:01address 10.1.3.10\ngateway "
                            "10.1.3.1\nnetmask 255.255.255.0\n") +
                    kLocal);
      // The DHCP camera is sent "dynamcset" after its OK, not "ipaddrset".
      const auto dhcp = SentWord("dynamcset");
      ASSERT_EQ(dhcp.size(), 1u);
      // This delivery is not pumped here; it is handled by the Pump inside AnswerAddressSet(1),
      // before the results are read.
      env.network.Deliver(dhcp[0].local_port, AnswerDatagram(0xFC, kLocal), "10.1.1.22", 7005);
      AnswerAddressSet(1);
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Changed", "Changed", "Not in the plan"}));
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("was not taken (line 2: bad address '10.1.3.300')"), std::string::npos)
      << Boxes()[0];
}

// A camera in its initial state takes a static change without a password, but a switch to
// DHCP is confirmed first, as the single change does it.
TEST_F(ReaddressTest, AnInitialStateCameraSwitchedToDhcpByAPlanConfirmsThePasswordFirst) {
  const auto plan = std::filesystem::current_path() / "plan.csv";
  std::ofstream(plan) << "MAC,address,mask,gateway\n"
                         "00:11:22:33:44:01,DHCP,,\n"
                         "00:11:22:33:44:02,10.1.3.10,255.255.255.0,10.1.3.1\n";
  RunWindow([&](HeadlessWindow& w) {
    std::vector<ListedDevice> devices;
    for (int i = 1; i <= 2; ++i) {
      devices.push_back({{"00:11:22:33:44:0" + std::to_string(i), "10.1.1.254", "255.255.0.0",
                          "static", "cam" + std::to_string(i), "one"},
                         "10.1.1.2" + std::to_string(i),
                         3});
    }
    FindDevices(w, devices);
    env.network.ClearSent();
    OpenDialog(w, {0, 1}, [&](HeadlessWindow& d) {
      env.backend.open_file_answer = plan.string();
      ASSERT_TRUE(d.Click(IDC_RA_IMPORT));
      ASSERT_TRUE(d.Click(IDC_RA_START));
      ASSERT_EQ(pinger().batch_jobs.size(), 1u);
      // One target: only camera 2's static address is probed.
      pinger().FinishBatch("f");
      env.backend.Pump();
      // Camera 1, switched to DHCP, is asked for its password first, and dynamcset waits for the
      // answer.
      EXPECT_TRUE(RequestTo("pwconfirm", 1));
      EXPECT_TRUE(SentWord("dynamcset").empty());
      // Camera 2 is sent its static ipaddrset straight away, with no credential request.
      EXPECT_FALSE(RequestTo("pwconfirm", 2));
      EXPECT_TRUE(RequestTo("ipaddrset", 2));
      AnswerCredential(1, "OK");
      EXPECT_EQ(SentWord("dynamcset").size(), 1u);
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
}

// The first camera's MAC also answers from 10.1.1.31; the second camera's plan row holds an
// address no camera can hold. Neither is sent anything; the third is changed.
TEST_F(ReaddressTest, ACloneAndARowThatBreaksTheAddressRuleAreRefusedOneByOne) {
  const auto plan = std::filesystem::current_path() / "plan.csv";
  std::ofstream(plan) << "MAC,address,mask,gateway\n"
                         "00:11:22:33:44:01,10.1.3.10,255.255.255.0,10.1.3.1\n"
                         "00:11:22:33:44:02,224.1.3.11,255.255.255.0,224.1.3.1\n"
                         "00:11:22:33:44:03,10.1.3.12,255.255.255.0,10.1.3.1\n";
  // The range run's refusal text for the cloned MAC; the plan run words it differently.
  const std::string clone = "Refused: one MAC at 10.1.1.21 and 10.1.1.31";
  // The same test runs twice, from a range and from a plan; each run opens a new window after
  // clearing what the previous run sent.
  for (const bool from_plan : {false, true}) {
    SCOPED_TRACE(from_plan ? "plan" : "range");
    env.network.ClearSent();
    RunWindow([&](HeadlessWindow& w) {
      ListCameras(w, "10.1.1.31");
      OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
        if (from_plan) {
          env.backend.open_file_answer = plan.string();
          ASSERT_TRUE(d.Click(IDC_RA_IMPORT));
          d.TypeText(IDC_RA_PASSWORD, "pw");
        } else {
          Fill(d, "10.1.2.150");
        }
        ASSERT_TRUE(d.Click(IDC_RA_START));
        const auto& targets = pinger().batch_jobs.at(0).targets;
        if (from_plan) {
          // From the plan only camera 3's address is probed: camera 1 is a clone and camera 2's
          // address is multicast.
          EXPECT_EQ(targets, std::vector<uint32_t>{Ip(10, 1, 3, 12)});
        }
        pinger().FinishBatch(std::string(targets.size(), 'f'));
        env.backend.Pump();
        // The cloned camera is sent nothing in either run.
        EXPECT_FALSE(RequestTo("pwconfirm", 1));
        AnswerCredential(3, "OK");
        // In the range run camera 2 is changed normally, so it is answered too.
        if (!from_plan) AnswerCredential(2, "OK");
        AnswerAddressSet(3);
        if (!from_plan) AnswerAddressSet(2);
        EXPECT_EQ(Column(d, kRaResultColumn),
                  (std::vector<std::string>{
                      from_plan ? "Skipped: more than one device answers with this MAC address, "
                                  "at 10.1.1.21 and 10.1.1.31"
                                : clone,
                      from_plan ? "Skipped: the address 224.1.3.11 is a multicast address, which "
                                  "no device can hold"
                                : "Changed",
                      "Changed"}));
        if (from_plan) {
          EXPECT_FALSE(RequestTo("pwconfirm", 2));
        }
        d.PressEscape();
      });
      w.Click(IDOK_EXIT);
    });
  }
}

// Each problem `ardvix plan check` finds on a row is the imported plan's refusal of that
// row, in the same words (tests/lab/cli_lab.py holds the same problems for the command
// line): the first camera (10.1.1.21, interface 3) is sent nothing, the others go on.
struct PlanProblem {
  // Case name, used as the test name.
  const char* name;
  // Rows written after the header; camera 3's valid row is always appended after them.
  std::string rows;      // after the header; the first camera's row first
  // Verdicts for the first targets; the rest are padded with 'f'.
  std::string verdicts;  // the probe's, when it probes the first camera's address
  std::string result;    // the first camera's result cell
};

class PlanProblems : public ReaddressTest, public ::testing::WithParamInterface<PlanProblem> {};

TEST_P(PlanProblems, RefuseTheRowAsPlanCheckDoes) {
  const PlanProblem& c = GetParam();
  const auto plan = std::filesystem::current_path() / "plan.csv";
  // Camera 3 always has a valid row, so it goes on; camera 2 has a row only in
  // AddressPlannedTwice.
  std::ofstream(plan) << "MAC,address,mask,gateway\n"
                      << c.rows << "00:11:22:33:44:03,10.1.3.12,255.255.0.0,10.1.0.254\n";
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
      env.backend.open_file_answer = plan.string();
      ASSERT_TRUE(d.Click(IDC_RA_IMPORT));
      d.TypeText(IDC_RA_PASSWORD, "pw");
      ASSERT_TRUE(d.Click(IDC_RA_START));
      ASSERT_EQ(pinger().batch_jobs.size(), 1u);
      // Each probe is on the cameras' interface; the first camera's address comes first.
      EXPECT_EQ(pinger().batch_jobs[0].interface_index, 3);
      // Pads the case's verdicts with 'f' up to the number of targets; "u" marks camera 1's
      // address as answered by a host.
      pinger().FinishBatch(
          c.verdicts + std::string(pinger().batch_jobs[0].targets.size() - c.verdicts.size(), 'f'));
      env.backend.Pump();
      EXPECT_EQ(d.CellText(IDC_RA_RESULTS, 0, kRaResultColumn), c.result);
      // Camera 1 is sent nothing, while camera 3 still gets its credential request.
      EXPECT_FALSE(RequestTo("pwconfirm", 1));
      EXPECT_TRUE(RequestTo("pwconfirm", 3));
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanProblems,
    ::testing::Values(
        PlanProblem{"AddressPlannedTwice",
                    "00:11:22:33:44:02,10.1.3.11,255.255.0.0,10.1.0.254\n"
                    "00:11:22:33:44:01,10.1.3.11,255.255.0.0,10.1.0.254\n",
                    "", "Skipped: address also planned for 00:11:22:33:44:02 (line 2)"},
        PlanProblem{"GatewayOutsideTheSubnet",
                    "00:11:22:33:44:01,10.2.3.11,255.255.0.0,10.1.0.254\n", "",
                    "Skipped: the gateway 10.1.0.254 is outside the subnet 10.2.0.0/255.255.0.0 "
                    "of the address 10.2.3.11"},
        PlanProblem{"BroadcastAddress", "00:11:22:33:44:01,10.1.255.255,255.255.0.0,10.1.0.254\n",
                    "",
                    "Skipped: the address 10.1.255.255 is the broadcast address of its subnet "
                    "10.1.0.0/255.255.0.0, not a host address"},
        PlanProblem{"HeldByAListedDevice", "00:11:22:33:44:01,10.1.1.24,255.255.0.0,10.1.0.254\n",
                    "", "Skipped: held by 00:11:22:33:44:04"},
        PlanProblem{"HeldByAHost", "00:11:22:33:44:01,10.1.3.11,255.255.0.0,10.1.0.254\n", "u",
                    "Skipped: a host answers on it"},
        PlanProblem{"AlreadyRight", "00:11:22:33:44:01,10.1.1.21,255.255.0.0,10.1.1.254\n", "",
                    "Already right"}),
    [](const auto& p) { return std::string(p.param.name); });

// Range values typed into the dialog, and the one message box expected.
struct Refusal {
  const char* name;
  std::string first, mask, gateway;  // the first camera's gateway is 10.1.1.254
  std::string box;
};

class ReaddressRefusals : public ReaddressTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReaddressRefusals, AreRefusedBeforeAnythingIsSent) {
  const Refusal& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
      Fill(d, c.first);
      d.TypeIpAddress(IDC_RA_MASK, c.mask);
      d.TypeIpAddress(IDC_RA_GATEWAY, c.gateway);
      d.Click(IDC_RA_START);
      // Refused before the probe: no batch job starts and Start stays enabled.
      EXPECT_TRUE(pinger().batch_jobs.empty());
      EXPECT_TRUE(d.IsControlEnabled(IDC_RA_START));
      d.PressEscape();
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    // The message box is checked once the dialog has closed, and nothing was sent.
    EXPECT_TRUE(env.network.sent().empty());
    w.Click(IDOK_EXIT);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaddressRefusals,
    ::testing::Values(
        Refusal{"BlankMask", "10.1.2.150", "", "10.1.1.254", "Incorrect network configuration"},
        Refusal{"MaskWithAHole", "10.1.2.150", "255.0.255.0", "10.1.1.254",
                "Incorrect network configuration"},
        Refusal{"FirstPartZero", "0.1.2.150", "255.255.255.0", "10.1.1.254",
                "Incorrect network configuration"},
        Refusal{"FirstMulticast", "224.1.2.150", "255.255.0.0", "224.1.1.254",
                "Incorrect network configuration"},
        Refusal{"GatewayOutsideTheSubnet", "10.2.2.150", "255.255.0.0", "10.1.1.254",
                "Incorrect network configuration"},
        Refusal{"RangeReachesTheGateway", "10.1.1.253", "255.255.0.0", "10.1.1.254",
                "The 3 addresses from 10.1.1.253 reach the gateway 10.1.1.254. Nothing was sent."},
        Refusal{
            "RangeReachesTheBroadcastAddress", "10.1.2.253", "255.255.255.0", "10.1.2.1",
            "The 3 addresses from 10.1.2.253 leave the subnet of mask 255.255.255.0 or reach its "
            "broadcast address. Nothing was sent."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::testing
