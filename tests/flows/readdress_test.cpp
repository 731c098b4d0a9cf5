// "Re-address selected...": several cameras moved to consecutive free addresses, camera by
// camera, with one password; nothing goes to an address that was not probed free.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/readdress_template.h"
#include "main_window_fixture.h"
#include "support/announcement.h"
#include "window/device_row_menu.h"

namespace ardvix::testing {
namespace {

using headless::HeadlessWindow;
using namespace window;
using namespace config;

constexpr const char* kLocal = "LI=192.168.0.10\n";

std::string Word(const headless::SentDatagram& d) {
  return std::string(d.bytes.begin(), d.bytes.begin() + 9);
}
std::string Text(const headless::SentDatagram& d) {
  std::string text(d.bytes.begin(), d.bytes.end());
  return text.substr(0, text.find('\0'));
}

class ReaddressTest : public MainWindowTest {
 protected:
  // Four cameras on interface 3, listed at 10.1.1.21..24.
  void ListCameras(HeadlessWindow& w) {
    std::vector<ListedDevice> devices;
    for (int i = 1; i <= 4; ++i) {
      devices.push_back({{"00:11:22:33:44:0" + std::to_string(i), "10.1.1.254", "255.255.0.0",
                          "static", "cam" + std::to_string(i), "80"},
                         "10.1.1.2" + std::to_string(i),
                         3});
    }
    FindDevices(w, devices);
    env.network.ClearSent();
  }
  // Selects the rows and opens the dialog from the row menu; script runs inside it.
  void OpenDialog(HeadlessWindow& w, const std::vector<int>& rows,
                  const std::function<void(HeadlessWindow&)>& script) {
    env.backend.SetModalScript(IDD_READDRESS_DIALOG, script);
    ASSERT_TRUE(w.SelectRows(IDC_DEVICE_LIST, rows));
    ASSERT_TRUE(w.ChooseRowMenuItem(IDC_DEVICE_LIST, rows.front(), DeviceRowMenu::kReaddress));
  }
  void Fill(HeadlessWindow& d, const std::string& first, const std::string& password = "pw") {
    d.TypeIpAddress(IDC_RA_FIRST, first);
    d.TypeText(IDC_RA_PASSWORD, password);
  }
  std::vector<headless::SentDatagram> SentWord(const std::string& word) const {
    std::vector<headless::SentDatagram> out;
    for (const auto& s : env.network.sent()) {
      if (Word(s) == word) out.push_back(s);
    }
    return out;
  }
  // The camera at `from` answers the last credential request.
  void AnswerCredential(const std::string& from, const std::string& answer) {
    env.network.Deliver(SentWord("pwconfirm").back().local_port,
                        std::vector<uint8_t>(answer.begin(), answer.end()), from, 7005);
    env.backend.Pump();
  }
  void AnswerAddressSet(const std::string& from, uint8_t code = 0xFA) {
    env.network.Deliver(SentWord("ipaddrset").back().local_port, AnswerDatagram(code, kLocal), from,
                        7005);
    env.backend.Pump();
  }
  std::vector<std::string> Column(HeadlessWindow& d, int column) {
    std::vector<std::string> cells;
    for (int r = 0; r < d.RowCount(IDC_RA_RESULTS); ++r)
      cells.push_back(d.CellText(IDC_RA_RESULTS, r, column));
    return cells;
  }
};

TEST_F(ReaddressTest, AnOccupiedAddressIsSkippedAndEveryCameraIsChangedInListOrder) {
  const auto csv_path = std::filesystem::current_path() / "results.csv";
  env.backend.save_file_answer = csv_path.string();
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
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
      ASSERT_EQ(pinger().batch_jobs.size(), 1u);
      const auto& job = pinger().batch_jobs[0];
      EXPECT_EQ(job.interface_index, 3);
      ASSERT_GE(job.targets.size(), 4u);
      EXPECT_EQ(job.targets[0], Ip(10, 1, 2, 150));
      EXPECT_TRUE(SentWord("pwconfirm").empty()) << "sent before the probe";
      EXPECT_FALSE(d.IsControlEnabled(IDC_RA_START));

      std::string verdicts(job.targets.size(), 'f');
      verdicts[1] = 'u';  // 10.1.2.151 answers
      pinger().FinishBatch(verdicts);
      env.backend.Pump();
      for (int i = 0; i < 3; ++i) {
        const std::string from = "10.1.1.2" + std::to_string(i + 1);
        ASSERT_EQ(SentWord("pwconfirm").size(), size_t(i + 1));
        EXPECT_EQ(Text(SentWord("pwconfirm").back()), "pwconfirmMAC00:11:22:33:44:0" +
                                                          std::to_string(i + 1) + "cam" +
                                                          std::to_string(i + 1) + "=pw=");
        AnswerCredential(from, "OK");
        AnswerAddressSet(from);
      }
      const auto sets = SentWord("ipaddrset");
      ASSERT_EQ(sets.size(), 3u);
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
      EXPECT_EQ(d.Control(IDC_RA_PROGRESS)->progress, 3);
      EXPECT_EQ(d.Control(IDC_RA_PROGRESS)->progress_maximum, 3);
      // Discovery runs again behind the dialog.
      EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
      EXPECT_EQ(SentWord("cryptomac").size(), 1u);

      ASSERT_TRUE(d.Click(IDC_RA_SAVE));
      d.PressEscape();
    });
    EXPECT_TRUE(Boxes().empty());
    w.Click(IDOK_EXIT);
  });
  std::ifstream in(csv_path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "MAC Address,Old IP Address,New IP Address,Result\r\n"
            "00:11:22:33:44:01,10.1.1.21,10.1.2.150,Changed\r\n"
            "00:11:22:33:44:02,10.1.1.22,10.1.2.152,Changed\r\n"
            "00:11:22:33:44:03,10.1.1.23,10.1.2.153,Changed\r\n");
}

TEST_F(ReaddressTest, RefusedPasswordAndNoAnswerAreReportedAndTheBatchGoesOn) {
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2, 3}, [&](HeadlessWindow& d) {
      Fill(d, "10.1.2.150");
      d.Click(IDC_RA_START);
      pinger().FinishBatch(std::string(pinger().batch_jobs[0].targets.size(), 'f'));
      env.backend.Pump();
      AnswerCredential("10.1.1.21", "NO");
      // A forged "OK" from another host for the second camera is not heard.
      AnswerCredential("10.1.1.99", "OK");
      env.backend.AdvanceTime(5000);  // the second camera does not answer
      AnswerCredential("10.1.1.23", "OK");
      env.backend.AdvanceTime(5000);  // nor does the third to its ipaddrset
      AnswerCredential("10.1.1.24", "OK");
      AnswerAddressSet("10.1.1.24");
      EXPECT_EQ(
          Column(d, kRaResultColumn),
          (std::vector<std::string>{"Password refused", "No answer", "No answer", "Changed"}));
      // The refused camera got no ipaddrset; the one silent to pwconfirm neither. The plan
      // stands: the addresses of cameras that did not change stay unused.
      const auto sets = SentWord("ipaddrset");
      ASSERT_EQ(sets.size(), 2u);
      EXPECT_NE(Text(sets[0]).find("MAC00:11:22:33:44:03address 10.1.2.152\n"), std::string::npos);
      EXPECT_NE(Text(sets[1]).find("MAC00:11:22:33:44:04address 10.1.2.153\n"), std::string::npos);
      EXPECT_EQ(Column(d, kRaNewColumn), (std::vector<std::string>{"", "", "", "10.1.2.153"}));
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
}

TEST_F(ReaddressTest, CancelStopsAfterTheCurrentCamera) {
  RunWindow([&](HeadlessWindow& w) {
    ListCameras(w);
    OpenDialog(w, {0, 1, 2}, [&](HeadlessWindow& d) {
      Fill(d, "10.1.2.150");
      d.Click(IDC_RA_START);
      pinger().FinishBatch(std::string(pinger().batch_jobs[0].targets.size(), 'f'));
      env.backend.Pump();
      ASSERT_EQ(SentWord("pwconfirm").size(), 1u);
      ASSERT_TRUE(d.Click(platform::kIdCancel));
      EXPECT_FALSE(d.ended()) << "the current camera is still being changed";
      AnswerCredential("10.1.1.21", "OK");
      AnswerAddressSet("10.1.1.21");
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Changed", "Cancelled", "Cancelled"}));
      EXPECT_EQ(SentWord("pwconfirm").size(), 1u);
      EXPECT_EQ(SentWord("ipaddrset").size(), 1u);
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
      ASSERT_TRUE(d.PressEscape());
      EXPECT_FALSE(d.ended()) << "the probe is still running";
      pinger().FinishBatch(std::string(pinger().batch_jobs[0].targets.size(), 'f'));
      env.backend.Pump();
      EXPECT_EQ(Column(d, kRaResultColumn), (std::vector<std::string>{"Cancelled", "Cancelled"}));
      EXPECT_TRUE(env.network.sent().empty());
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
      AnswerCredential("10.1.1.21", "OK");
      AnswerAddressSet("10.1.1.21");
      EXPECT_EQ(Column(d, kRaResultColumn),
                (std::vector<std::string>{"Changed", "Not probed, skipped"}));
      EXPECT_EQ(SentWord("pwconfirm").size(), 1u);
      ASSERT_EQ(SentWord("ipaddrset").size(), 1u);
      d.PressEscape();
    });
    w.Click(IDOK_EXIT);
  });
}

struct Refusal {
  const char* name;
  std::string first, mask;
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
      d.Click(IDC_RA_START);
      EXPECT_TRUE(pinger().batch_jobs.empty());
      EXPECT_TRUE(d.IsControlEnabled(IDC_RA_START));
      d.PressEscape();
    });
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_TRUE(env.network.sent().empty());
    w.Click(IDOK_EXIT);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaddressRefusals,
    ::testing::Values(
        Refusal{"BlankMask", "10.1.2.150", "", "Incorrect network configuration"},
        Refusal{"MaskWithAHole", "10.1.2.150", "255.0.255.0", "Incorrect network configuration"},
        Refusal{"FirstPartZero", "0.1.2.150", "255.255.255.0", "Incorrect network configuration"},
        Refusal{
            "RangeReachesTheBroadcastAddress", "10.1.2.253", "255.255.255.0",
            "The 3 addresses from 10.1.2.253 leave the subnet of mask 255.255.255.0 or reach its "
            "broadcast address. Nothing was sent."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::testing
