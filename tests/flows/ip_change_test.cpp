/*
 * Drives the main window's IP Change and Ping buttons through headless fakes of the network,
 * shell, pinger and message boxes, and checks what goes out and what the operator sees. The
 * fixture lists three devices and loads one row; its helpers find sent datagrams by their
 * nine-byte command word and answer the latest one on its local port, always followed by a backend
 * pump so the window handles it. A change runs in order: form checks, a broadcast "pwconfirm"
 * credential request, a ping probe of the target address after an exact "OK", then "ipaddrset" or
 * "dynamcset". The device's answer code, or a timeout after repeated copies, settles it.
 * Parameterised suites cover credential answers, probe outcomes, bad fields, edits made mid-change
 * and answer codes.
 */
#include <functional>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "nettools/ping_listener.h"
#include "support/announcement.h"

namespace ardvix::testing {
namespace {

using platform::headless::HeadlessWindow;
using namespace window;
using enum nettools::PingOutcome;

// Trailing text that every expected set frame ends with; an answer carrying a different "LI=" text
// is handled as another PC's answer.
constexpr const char* kLocal = "LI=192.168.0.10\n";

// Takes the first nine bytes as the command word, because every word the tests look for is nine
// characters long. The datagram must hold at least nine bytes.
std::string Word(const platform::headless::SentDatagram& d) {
  return std::string(d.bytes.begin(), d.bytes.begin() + 9);
}

// Builds the expected wire image: the content, then zero padding up to length bytes. For example,
// the credential request is compared as a 60-byte frame and the set commands as 300-byte frames.
// The content must not be longer than length.
std::vector<uint8_t> Frame(const std::string& content, size_t length = 300) {
  std::vector<uint8_t> frame(length, 0);
  std::copy(content.begin(), content.end(), frame.begin());
  return frame;
}

// Lists a static device, a dhcp device and one in its initial state, and loads one of them.
class IpChangeTest : public MainWindowTest {
 protected:
  void ListAndSelect(HeadlessWindow& w, int row) {
    FindDevices(
        w,
        {{{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"}, "10.1.1.21"},
         {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "dhcp", "cam2", "80"}, "10.1.1.22"},
         {{"00:11:22:33:44:03", "10.1.1.254", "255.255.0.0", "static", "cam3", "one"},
          "10.1.1.23"}});
    // Read before the row is selected, so that later credential answers come from the address the
    // list shows for that row.
    device_address_ = w.CellText(IDC_DEVICE_LIST, row, 0);
    SelectRow(w, row);
  }
  // Keeps the order in which the datagrams were sent, so back() is the latest match. After the
  // network's ClearSent, only datagrams sent since then count.
  std::vector<platform::headless::SentDatagram> SentWord(const std::string& word) const {
    std::vector<platform::headless::SentDatagram> out;
    for (const auto& d : env.network.sent()) {
      if (Word(d) == word) out.push_back(d);
    }
    return out;
  }
  // The selected device answers the credential request that went out last, from the
  // address it is listed with.
  void AnswerCredential(const std::string& text) {
    // At least one credential request must already have gone out, because back() on an empty
    // result is undefined.
    const auto requests = SentWord("pwconfirm");
    // The answer goes to the request's own local port, which is the socket the window listens on
    // for this step.
    env.network.Deliver(requests.back().local_port, std::vector<uint8_t>(text.begin(), text.end()),
                        device_address_, 7005);
    env.backend.Pump();
  }
  // Completes the fake ping job with one outcome per echo and then pumps, so the window acts on
  // the verdict.
  void FinishProbe(const std::vector<nettools::PingOutcome>& outcomes) {
    pinger().Finish(outcomes);
    env.backend.Pump();
  }
  // A new address and the password typed, IP Change pressed, device said "OK": the probe is
  // running.
  void ConfirmAndProbe(HeadlessWindow& w, int row = 0) {
    ListAndSelect(w, row);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential("OK");
  }

  // Set by ListAndSelect, or by hand where a test lists devices itself; used as the source of
  // credential answers.
  std::string device_address_;  // of the selected row
};

TEST_F(IpChangeTest, IpChangeSendsTheCredentialRequestAndOkStartsTheProbe) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    // Pressing IP Change first flushes the system neighbour cache, once, before the request goes
    // out.
    EXPECT_EQ(env.shell.commands(), std::vector<std::string>{"ip neigh flush all"});
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Changing.....");
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    const auto requests = SentWord("pwconfirm");
    ASSERT_EQ(requests.size(), 1u);
    // The request is "pwconfirm", "MAC", the MAC, the device name, then the password between two
    // '=' signs, padded to 60 bytes and broadcast.
    EXPECT_EQ(requests[0].bytes, Frame("pwconfirmMAC00:11:22:33:44:01cam1=secret=", 60));
    EXPECT_EQ(requests[0].address, "255.255.255.255");

    AnswerCredential("OK");
    // The probe pings the new address twice. The button stays disabled while the probe runs, and
    // the credential socket is already closed.
    ASSERT_EQ(pinger().jobs.size(), 1u);
    EXPECT_EQ(pinger().jobs[0].count, 2u);
    EXPECT_EQ(pinger().jobs[0].target, "10.1.1.50");
    EXPECT_FALSE(env.network.IsPortOpen(requests[0].local_port));
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    w.Click(IDOK_EXIT);
  });
}

// One credential answer, with the box and status it must produce.
struct CredentialCase {
  const char* name;
  std::string answer;
  std::string box;
  std::string status;
};

class CredentialRefusals : public IpChangeTest,
                           public ::testing::WithParamInterface<CredentialCase> {};

// Only the exact two bytes "OK" are accepted. Every other answer closes the socket and re-enables
// the button, and the list of three rows is kept.
TEST_P(CredentialRefusals, AnythingButOkEndsTheChangeAndEnablesIpChange) {
  const CredentialCase& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential(c.answer);
    EXPECT_TRUE(pinger().jobs.empty());
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.GetText(IDC_STATUS), c.status);
    // The credential socket is closed whatever the answer was.
    EXPECT_FALSE(env.network.IsPortOpen(SentWord("pwconfirm").back().local_port));
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
}

// Shared by every answer that is neither "OK" nor "NO"; in those cases the status stays at "IP
// Address Changing.....".
const char* const kServerProblem = "Server에 이상이 있습니다. 확인 하십시요~!";

INSTANTIATE_TEST_SUITE_P(
    Answers, CredentialRefusals,
    ::testing::Values(
        CredentialCase{"NO", "NO", "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!",
                       "Password Incorrect~!"},
        CredentialCase{"LowerCaseOk", "ok", kServerProblem, "IP Address Changing....."},
        CredentialCase{"OkWithLineEnd", "OK\n", kServerProblem, "IP Address Changing....."},
        CredentialCase{"Empty", "", kServerProblem, "IP Address Changing....."}),
    [](const auto& p) { return std::string(p.param.name); });

// The password is checked before anything is sent; no datagram leaves and no shell command runs.
TEST_F(IpChangeTest, EmptyPasswordIsRefusedBeforeAnythingIsSent) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.Click(IDC_IP_CHANGE);
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_TRUE(env.network.sent().empty());
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Input Password ~!"});
}

// Double-clicking the row re-enables the button, so a second press can start over while the first
// request is still unanswered.
TEST_F(IpChangeTest, SecondIpChangeAbandonsTheUnansweredRequest) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    w.DoubleClickList(IDC_DEVICE_LIST, 0);  // brings the button back
    w.Click(IDC_IP_CHANGE);
    const auto requests = SentWord("pwconfirm");
    ASSERT_EQ(requests.size(), 2u);
    // Each press opens its own socket, and the older one is closed, so a late answer to the first
    // request has no socket left to arrive on.
    EXPECT_NE(requests[0].local_port, requests[1].local_port);
    EXPECT_FALSE(env.network.IsPortOpen(requests[0].local_port));
    w.Click(IDOK_EXIT);
  });
}

// Row 2 is in its initial state and in static mode, so no password is needed. The probe starts at
// once, and the list is emptied while it runs.
TEST_F(IpChangeTest, InitialStateDeviceInStaticModeSkipsTheConfirmation) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 2);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(SentWord("pwconfirm").empty());
    ASSERT_EQ(pinger().jobs.size(), 1u);
    EXPECT_EQ(pinger().jobs[0].target, "10.1.1.50");
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

// The segment where the device answered is where its password, its change and the probe of
// its new address go: the interface of its announcement is remembered per row. A row whose
// interface the system did not say is sent nothing, with a box that says why.
TEST_F(IpChangeTest, TheChangeStaysOnTheInterfaceTheSelectedDeviceAnsweredOn) {
  // The third value of each listed device is the interface index it answered on: 7 and 5 are
  // known, and 0 stands for an interface the system did not give.
  RunWindow([&](HeadlessWindow& w) {
    FindDevices(w, {{{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"},
                     "10.1.1.21",
                     7},
                    {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "static", "cam2", "80"},
                     "10.1.1.22",
                     0},
                    {{"00:11:22:33:44:03", "10.1.1.254", "255.255.0.0", "static", "cam3", "one"},
                     "10.1.1.23",
                     5}});
    SelectRow(w, 0);
    device_address_ = "10.1.1.21";  // the credential answer comes from the device
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential("OK");
    ASSERT_EQ(pinger().jobs.size(), 1u);
    // The probe is bound to interface 7, the same interface as both datagrams checked below.
    EXPECT_EQ(pinger().jobs[0].interface_index, 7);
    FinishProbe({kTimeout, kTimeout});
    for (const char* word : {"pwconfirm", "ipaddrset"}) {
      ASSERT_EQ(SentWord(word).size(), 1u) << word;
      EXPECT_TRUE(SentWord(word)[0].on_one_interface) << word;
      EXPECT_EQ(SentWord(word)[0].interface_index, 7) << word;
    }

    // Row 1 has interface 0. The press is refused with the status "IP Address Change Fail" and the
    // button is enabled again, and the pinger gets no second job.
    SelectRow(w, 1);
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(env.network.sent().empty());
    EXPECT_EQ(pinger().jobs.size(), 1u);
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));

    SelectRow(w, 2);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.51");
    w.Click(IDC_IP_CHANGE);  // a device in its initial state: the probe starts at once
    ASSERT_EQ(pinger().jobs.size(), 2u);
    EXPECT_EQ(pinger().jobs[1].target, "10.1.1.51");
    EXPECT_EQ(pinger().jobs[1].interface_index, 5);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "The PC's network link to the camera is not known, so nothing was sent. "
                         "Press IP Find and choose the camera again."});
}

// In dynamic mode, the initial-state device is still asked for credentials, with nothing between
// the two '=' signs: "cam3==".
TEST_F(IpChangeTest, InitialStateDeviceInDynamicModeIsConfirmedWithAnEmptyPassword) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 2);
    w.Click(IDC_DYNAMIC_IP);
    w.Click(IDC_IP_CHANGE);
    const auto requests = SentWord("pwconfirm");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, Frame("pwconfirmMAC00:11:22:33:44:03cam3==", 60));
    w.Click(IDOK_EXIT);
  });
}

// One probe result, given as the outcome of each echo, and whether the set command may go out.
struct ProbeCase {
  const char* name;
  std::vector<nettools::PingOutcome> outcomes;
  bool sent;
  std::string refusal;  // box and status when nothing is sent
};

class ProbeOutcome : public IpChangeTest, public ::testing::WithParamInterface<ProbeCase> {};

// Sends only if every echo timed out. Any reply means the address is taken, no-host means it is
// invalid, and an empty outcome list is reported as a server fault.
TEST_P(ProbeOutcome, StaticModeSendsOnlyWhenNoHostAnswered) {
  const ProbeCase& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential("OK");
    EXPECT_EQ(pinger().jobs.at(0).target, "10.1.1.50");
    // Cleared so that the check below sees only shell commands issued after the probe finished; a
    // send must run none.
    env.shell.ClearCommands();
    // The probe's report lines reach the log, where they explain its verdict.
    pinger().Finish(c.outcomes, {"Pinging 10.1.1.50 [10.1.1.50] with 32 bytes of data:",
                                 "Reply[1] from: 10.1.1.50: bytes=32 time=1ms TTL=64"});
    env.backend.Pump();
    const std::string log = w.GetText(IDC_LOG);
    // The probe's report lines are written to the log in the order the pinger gave them.
    const size_t opening = log.find("Pinging 10.1.1.50 [10.1.1.50]");
    EXPECT_NE(opening, std::string::npos) << log;
    EXPECT_GT(log.find("Reply[1] from: 10.1.1.50"), opening) << log;
    const auto sets = SentWord("ipaddrset");
    if (c.sent) {
      ASSERT_EQ(sets.size(), 1u);
      // The set frame carries the MAC, then the address, gateway and mask as newline-ended lines,
      // then this PC's "LI=" text, padded to 300 bytes.
      EXPECT_EQ(sets[0].bytes, Frame("ipaddrsetMAC00:11:22:33:44:01address 10.1.1.50\n"
                                     "gateway 10.1.1.254\nnetmask 255.255.0.0\n" +
                                     std::string(kLocal)));
      EXPECT_TRUE(env.shell.commands().empty());
      EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
      EXPECT_TRUE(Boxes().empty());
    } else {
      // On refusal, the same text is shown as the status and in exactly one box, and the button is
      // enabled again.
      EXPECT_TRUE(sets.empty());
      EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
      EXPECT_EQ(w.GetText(IDC_STATUS), c.refusal);
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.refusal});
    }
    w.Click(IDOK_EXIT);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProbeOutcome,
    ::testing::Values(ProbeCase{"TimeoutOnly", {kTimeout, kTimeout}, true, ""},
                      ProbeCase{"ReplyAndTimeout",
                                {kReply, kTimeout},
                                false,
                                "Input address is occupied Please check it again. ~!"},
                      ProbeCase{"ReplyOnly",
                                {kReply, kReply},
                                false,
                                "Input address is occupied Please check it again. ~!"},
                      ProbeCase{"NoHost", {kNoHost}, false, "Input Invalid address.~!"},
                      ProbeCase{"Nothing", {}, false, "There's something wrong in Server.~!"}),
    [](const auto& p) { return std::string(p.param.name); });

// One field to overwrite with a value the form must refuse.
struct FieldCase {
  const char* name;
  int control;
  std::string value;
};

class IncompleteField : public IpChangeTest, public ::testing::WithParamInterface<FieldCase> {};

// The form is checked when IP Change is pressed: nothing goes out for settings the device
// cannot take, and the operator can correct them and press again.
TEST_P(IncompleteField, IsRefusedBeforeAnythingIsSent) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "secret");
    w.TypeIpAddress(GetParam().control, GetParam().value);
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(env.network.sent().empty());
    EXPECT_TRUE(pinger().jobs.empty());
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Incorrect network configuration"});
}

// The form holds 10.1.1.21/255.255.0.0, gateway 10.1.1.254, before the one field is typed;
// settings no device can hold are refused with the same box (the address rule's own table
// is in tests/unit).
INSTANTIATE_TEST_SUITE_P(
    Fields, IncompleteField,
    ::testing::Values(FieldCase{"AddressBlankPart", IDC_IP_ADDRESS, "10.1..50"},
                      FieldCase{"GatewayFirstZero", IDC_GATEWAY, "0.1.1.1"},
                      FieldCase{"MaskAllZero", IDC_SUBNET_MASK, "0.0.0.0"},
                      FieldCase{"AddressMulticast", IDC_IP_ADDRESS, "224.0.0.5"},
                      FieldCase{"AddressSubnetBroadcast", IDC_IP_ADDRESS, "10.1.255.255"},
                      FieldCase{"GatewayOutsideTheSubnet", IDC_GATEWAY, "10.2.0.1"},
                      FieldCase{"GatewayIsTheAddress", IDC_GATEWAY, "10.1.1.21"},
                      FieldCase{"MaskWithAHole", IDC_SUBNET_MASK, "255.0.255.0"}),
    [](const auto& p) { return std::string(p.param.name); });

// A device of static settings that keeps its address (a new gateway or mask only) answers
// the probe itself: the change goes out unprobed.
TEST_F(IpChangeTest, KeepingTheDevicesOwnAddressIsNotProbed) {
  // Only the gateway is typed, so the address stays at the device's own 10.1.1.21. Pinging it
  // would get the device's own reply and look like a conflict, so no probe runs and the set goes
  // out straight after "OK".
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeIpAddress(IDC_GATEWAY, "10.1.1.253");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential("OK");
    EXPECT_TRUE(pinger().jobs.empty());
    const auto sets = SentWord("ipaddrset");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bytes, Frame("ipaddrsetMAC00:11:22:33:44:01address 10.1.1.21\n"
                                   "gateway 10.1.1.253\nnetmask 255.255.0.0\n" +
                                   std::string(kLocal)));
    w.Click(IDOK_EXIT);
  });
  EXPECT_TRUE(Boxes().empty());
}

// A DHCP device loaded while the mode is still static: its leased address, which the form
// shows, is probed, and the device itself answers.
TEST_F(IpChangeTest, ADhcpDevicesLeasedAddressIsStillProbed) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 1);
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential("OK");
    ASSERT_EQ(pinger().jobs.size(), 1u);
    EXPECT_EQ(pinger().jobs[0].target, "10.1.1.22");
    FinishProbe({kReply, kReply});
    EXPECT_TRUE(SentWord("ipaddrset").empty());
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"Input address is occupied Please check it again. ~!"});
}

// One MAC from two addresses: one row, marked, and no change for it, also once "List Clear"
// has emptied the list.
TEST_F(IpChangeTest, AMacHeardFromTwoAddressesIsMarkedAndNotChanged) {
  // The refusal names both addresses the MAC was heard from, in the order they were first heard.
  const std::string refusal =
      "More than one device answers with this camera's MAC address, at 10.1.1.21 and "
      "10.1.1.31. A change would reach every one of them, so nothing was sent.";
  RunWindow([&](HeadlessWindow& w) {
    w.Click(IDC_IP_FIND);
    const FakeDevice cam{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"};
    // A repeated announcement from the same address adds nothing. Only the third one, from another
    // address, marks the row.
    for (const char* from : {"10.1.1.21", "10.1.1.21", "10.1.1.31"})
      env.network.Deliver(DiscoveryPort(), Announcement(cam, kLocal), from, 7005);
    env.backend.Pump();
    ASSERT_EQ(w.RowCount(IDC_DEVICE_LIST), 1);
    // One row per MAC: the first address is listed, and the other is noted in the cell.
    EXPECT_EQ(w.CellText(IDC_DEVICE_LIST, 0, 0), "10.1.1.21 (MAC also at 10.1.1.31)");
    SelectRow(w, 0);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    // The list is emptied but the loaded device stays in the form, so the second press is refused
    // with the same box.
    w.Click(IDC_LIST_CLEAR);
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(env.network.sent().empty());
    EXPECT_TRUE(pinger().jobs.empty());
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{refusal, refusal}));
}

// The initial-state row skips the password, so the blank address is caught just before the probe
// would start.
TEST_F(IpChangeTest, BlankAddressFieldStopsTheProbeBeforeItStarts) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 2);
    w.TypeIpAddress(IDC_IP_ADDRESS, "");
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(pinger().jobs.empty());
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"IP Address를 선택해 주십시오"});
}

// Dynamic mode keeps no address of its own, so the set goes out even though both echoes replied.
TEST_F(IpChangeTest, DynamicModeSendsDynamcsetWhateverTheProbeFound) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 1);
    w.Click(IDC_DYNAMIC_IP);
    w.TypeText(IDC_PASSWORD, "pw");
    w.Click(IDC_IP_CHANGE);
    AnswerCredential("OK");
    FinishProbe({kReply, kReply});
    const auto sets = SentWord("dynamcset");
    ASSERT_EQ(sets.size(), 1u);
    // The dynamic set carries only the word, "MAC", the MAC and this PC's "LI=" text, padded to
    // 300 bytes.
    EXPECT_EQ(sets[0].bytes, Frame("dynamcsetMAC00:11:22:33:44:02" + std::string(kLocal)));

    // The device's answer: forms cleared, discovery runs again.
    env.network.ClearSent();
    // 0xFC answers the dynamic set. The status changes, a box is shown, and discovery runs again.
    env.network.Deliver(sets[0].local_port, AnswerDatagram(0xFC, kLocal), "10.1.1.22", 7005);
    env.backend.Pump();
    EXPECT_EQ(w.GetText(IDC_STATUS), "Camera changed Dynamic");
    // The sent log was cleared just before the answer, so this single "cryptomac" is the new
    // discovery.
    EXPECT_EQ(SentWord("cryptomac").size(), 1u);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Server changed Dynamic set"});
}

// 0xFA with this PC's "LI=" text settles a static change: the socket closes, the list and the
// three address controls are reset, and the loaded MAC is cleared.
TEST_F(IpChangeTest, DeviceAnswerForThisPcClearsTheFormsAndRunsDiscoveryAgain) {
  RunWindow([&](HeadlessWindow& w) {
    ConfirmAndProbe(w);
    FinishProbe({kTimeout, kTimeout});
    const auto set = SentWord("ipaddrset").at(0);
    std::vector<std::string> status_during_box;
    // Records the status at the moment each box appears, which shows that the status is set before
    // the box is shown.
    env.backend.on_message_box = [&](const std::string&) {
      status_during_box.push_back(w.GetText(IDC_STATUS));
    };
    env.network.Deliver(set.local_port, AnswerDatagram(0xFA, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    EXPECT_EQ(status_during_box, std::vector<std::string>{"Server changed network configuration"});
    EXPECT_FALSE(env.network.IsPortOpen(set.local_port));
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    // Each address control reads as four filled octets whose sum is zero.
    for (int id : {IDC_IP_ADDRESS, IDC_GATEWAY, IDC_SUBNET_MASK}) {
      const auto p = w.GetIpAddress(id);
      EXPECT_EQ(p.filled, 4);
      EXPECT_EQ(p.part[0] + p.part[1] + p.part[2] + p.part[3], 0);
    }
    EXPECT_EQ(dlg().state().device.mac, "");
    EXPECT_EQ(SentWord("cryptomac").size(), 1u);  // the new discovery
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Camera changed IP Address"});
}

// An answer that echoes another PC's text is shown as such and ends nothing: the device's
// own answer, which comes after it, still settles the change.
TEST_F(IpChangeTest, AnswerForAnotherPcIsNotedAndTheWaitGoesOn) {
  // An answer whose "LI=" text differs from this PC's is noted in a box, but the socket stays
  // open, the button stays disabled and the list is kept.
  RunWindow([&](HeadlessWindow& w) {
    ConfirmAndProbe(w);
    FinishProbe({kTimeout, kTimeout});
    const auto set = SentWord("ipaddrset").at(0);
    env.network.Deliver(set.local_port, AnswerDatagram(0xFA, "LI=192.168.0.11\n"), "10.1.1.21",
                        7005);
    env.backend.Pump();
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    // Because the socket is still open, the later answer with the matching text is received and
    // settles the change.
    EXPECT_TRUE(env.network.IsPortOpen(set.local_port));
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    env.network.Deliver(set.local_port, AnswerDatagram(0xFA, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"It's not a Brocasting return Socket.. ",
                                               "Camera changed IP Address"}));
}

// With the MAC box empty, the press is refused before the probe starts and before anything is
// sent.
TEST_F(IpChangeTest, EmptyMacIsRefusedBeforeAnythingIsSent) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 2);
    w.SetText(IDC_MAC, "");  // the box as the data exchange will read it
    w.Click(IDC_IP_CHANGE);
    EXPECT_TRUE(pinger().jobs.empty());
    EXPECT_TRUE(env.network.sent().empty());
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Server select Incorrect~!"});
}

// The operation is taken from the form when IP Change is pressed: whatever the operator
// edits while the device confirms the password or the address is probed, the probed
// address (with the gateway, mask and mode of the press) is what goes out.
struct EditCase {
  // Used as each case's test name.
  const char* name;
  std::function<void(HeadlessWindow&)> edit;
};

class EditDuringTheChange : public IpChangeTest, public ::testing::WithParamInterface<EditCase> {};

// Each edit is made twice: once while the credential answer is awaited and once while the probe
// runs. The request and its settings are fixed at the press.
TEST_P(EditDuringTheChange, ChangesNothingThatIsSent) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    GetParam().edit(w);  // while the password is being confirmed
    AnswerCredential("OK");
    GetParam().edit(w);  // while the address is being probed
    FinishProbe({kTimeout, kTimeout});
    EXPECT_EQ(pinger().jobs.at(0).target, "10.1.1.50");
    const auto sets = SentWord("ipaddrset");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bytes, Frame("ipaddrsetMAC00:11:22:33:44:01address 10.1.1.50\n"
                                   "gateway 10.1.1.254\nnetmask 255.255.0.0\n" +
                                   std::string(kLocal)));
    // Switching to dynamic mode after the press does not turn the static change into a dynamic
    // set.
    EXPECT_TRUE(SentWord("dynamcset").empty());
    w.Click(IDOK_EXIT);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditDuringTheChange,
    ::testing::Values(
        EditCase{"Address",
                 [](HeadlessWindow& w) { w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.22"); }},
        EditCase{"Gateway", [](HeadlessWindow& w) { w.TypeIpAddress(IDC_GATEWAY, "10.9.9.9"); }},
        EditCase{"Mask", [](HeadlessWindow& w) { w.TypeIpAddress(IDC_SUBNET_MASK, "255.0.0.0"); }},
        EditCase{"Password", [](HeadlessWindow& w) { w.TypeText(IDC_PASSWORD, "other"); }},
        EditCase{"Mac", [](HeadlessWindow& w) { w.SetText(IDC_MAC, "00:11:22:33:44:02"); }},
        EditCase{"Mode", [](HeadlessWindow& w) { w.Click(IDC_DYNAMIC_IP); }}),
    [](const auto& p) { return std::string(p.param.name); });

// A request or answer lost on the way: the same bytes go out again from the same socket a
// second later, and an answer to any copy settles the step.
TEST_F(IpChangeTest, UnansweredRequestsAreSentAgainWithTheSameBytes) {
  // Copies are sent every 1000 ms, each from the socket of the first.
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.1.1.50");
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    // One millisecond before the first second has passed, only the original request has gone out.
    env.backend.AdvanceTime(999);
    EXPECT_EQ(SentWord("pwconfirm").size(), 1u);
    env.backend.AdvanceTime(1);
    const auto confirms = SentWord("pwconfirm");
    ASSERT_EQ(confirms.size(), 2u);
    EXPECT_EQ(confirms[1].bytes, confirms[0].bytes);
    EXPECT_EQ(confirms[1].local_port, confirms[0].local_port);
    AnswerCredential("OK");
    FinishProbe({kTimeout, kTimeout});
    // The set command's copy follows the same one-second rule, counted from when it was first
    // sent.
    env.backend.AdvanceTime(1000);
    const auto sets = SentWord("ipaddrset");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].bytes, sets[0].bytes);
    EXPECT_EQ(sets[1].local_port, sets[0].local_port);
    // The device moved at once and answers from its new address.
    env.network.Deliver(sets[1].local_port, AnswerDatagram(0xFA, kLocal), "10.1.1.50", 7005);
    env.backend.Pump();
    // After the change is settled, ten more seconds bring no more copies of either command, so
    // retries stop with the answer.
    env.backend.AdvanceTime(10000);
    EXPECT_EQ(SentWord("pwconfirm").size(), 2u);
    EXPECT_EQ(SentWord("ipaddrset").size(), 2u);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Camera changed IP Address"});
}

// Every wait ends: five copies, then a message that says what did not answer, and the
// window is usable again. A change that went out unanswered may have been applied: the
// list is filled again so that the device shows where it answers now.
TEST_F(IpChangeTest, AnUnansweredPasswordCheckEndsAfterFiveSecondsWithNothingChanged) {
  // The credential wait lasts 5000 ms in all, and it ends with five copies sent.
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeText(IDC_PASSWORD, "secret");
    w.Click(IDC_IP_CHANGE);
    // At 4999 ms the wait is still on and the button is disabled. At 5000 ms it ends, with no
    // probe started.
    env.backend.AdvanceTime(4999);
    EXPECT_FALSE(w.IsControlEnabled(IDC_IP_CHANGE));
    env.backend.AdvanceTime(1);
    EXPECT_EQ(SentWord("pwconfirm").size(), 5u);
    EXPECT_TRUE(pinger().jobs.empty());
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change Fail");
    // Nothing was changed, so the list is kept rather than filled again.
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    env.backend.AdvanceTime(10000);
    EXPECT_EQ(SentWord("pwconfirm").size(), 5u);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "The camera did not answer the password check. Nothing was changed."});
}

// After the fifth copy of the set command, the wait runs until 8000 ms after the probe finished.
// An unanswered change may still have been applied, so discovery runs again.
TEST_F(IpChangeTest, AnUnansweredChangeIsReportedAsUnconfirmedAndTheListIsFilledAgain) {
  RunWindow([&](HeadlessWindow& w) {
    ConfirmAndProbe(w);
    FinishProbe({kTimeout, kTimeout});
    // At 7999 ms five copies have gone out and the list still holds its three rows.
    env.backend.AdvanceTime(7999);
    EXPECT_EQ(SentWord("ipaddrset").size(), 5u);
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 3);
    // Cleared so that the "cryptomac" count below shows only the discovery started by the timeout.
    env.network.ClearSent();
    env.backend.AdvanceTime(1);
    EXPECT_EQ(SentWord("cryptomac").size(), 1u);
    EXPECT_EQ(w.RowCount(IDC_DEVICE_LIST), 0);
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    EXPECT_EQ(w.GetText(IDC_STATUS), "IP Address Change not confirmed");
    w.Click(IDOK_EXIT);
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("did not confirm the change"), std::string::npos);
}

// One answer code, with its box and whether discovery runs again.
struct AnswerCase {
  const char* name;
  uint8_t code;
  std::string box;
  bool listed_again;
};

class ChangeAnswer : public IpChangeTest, public ::testing::WithParamInterface<AnswerCase> {};

// The device's answer code says what happened, whatever command it answers.
TEST_P(ChangeAnswer, IsReportedByItsCode) {
  // 0xFA and 0xFC run discovery again. 0xFD and 0xFE leave the list as it is. In every case the
  // button is enabled again.
  const AnswerCase& c = GetParam();
  RunWindow([&](HeadlessWindow& w) {
    ConfirmAndProbe(w);
    FinishProbe({kTimeout, kTimeout});
    const auto set = SentWord("ipaddrset").at(0);
    env.network.ClearSent();
    env.network.Deliver(set.local_port, AnswerDatagram(c.code, kLocal), "10.1.1.21", 7005);
    env.backend.Pump();
    EXPECT_TRUE(w.IsControlEnabled(IDC_IP_CHANGE));
    // The sent log was cleared before the answer, so any "cryptomac" here comes from the answer.
    EXPECT_EQ(SentWord("cryptomac").size(), c.listed_again ? 1u : 0u);
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ChangeAnswer,
    ::testing::Values(
        AnswerCase{"Static", 0xFA, "Camera changed IP Address", true},
        AnswerCase{"Dhcp", 0xFC, "Server changed Dynamic set", true},
        AnswerCase{"WrongPassword", 0xFD, "잘못된 암호 입니다.  확인 후 재 접속 하십시요~!", false},
        AnswerCase{"DeviceError", 0xFE,
                   "The camera answered the change with an error. Its settings were not changed.",
                   false}),
    [](const auto& p) { return std::string(p.param.name); });

// Ping flushes the neighbour cache and then runs four echoes in one text window, and the button
// stays usable.
TEST_F(IpChangeTest, PingRunsTheSystemPingOnTheAddressField) {
  RunWindow([&](HeadlessWindow& w) {
    ListAndSelect(w, 0);
    w.TypeIpAddress(IDC_IP_ADDRESS, "10.0.0.5");
    w.Click(IDC_PING);
    EXPECT_EQ(env.shell.commands(),
              (std::vector<std::string>{"ip neigh flush all", "ping -c 4 10.0.0.5"}));
    ASSERT_EQ(env.backend.text_windows().size(), 1u);
    EXPECT_TRUE(w.IsControlEnabled(IDC_PING));

    env.shell.ClearCommands();
    // A malformed address still gets the flush, but no ping runs, and a box explains why.
    w.TypeIpAddress(IDC_IP_ADDRESS, "10..0.5");
    w.Click(IDC_PING);
    EXPECT_EQ(env.shell.commands(), std::vector<std::string>{"ip neigh flush all"});
    w.Click(IDOK_EXIT);
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Incorrect network configuration"});
}

// A camera just moved into another subnet answers Ping only on its own segment: ping is
// bound to the interface the device answered on, when that interface has a name that is
// safe on a command line.
TEST_F(IpChangeTest, PingIsBoundToTheInterfaceTheSelectedDeviceAnsweredOn) {
  // Builds an interface that is up and can broadcast, on 192.168.0.(10 + index)/24. For example,
  // index 3 gives 192.168.0.13.
  const auto nic = [](const char* name, int index) {
    platform::InterfaceInfo i;
    i.name = name;
    i.index = index;
    i.address = Ip(192, 168, 0, 10 + index);
    i.netmask = Ip(255, 255, 255, 0);
    i.up = i.broadcast = true;
    return i;
  };
  // Index 3 has a plain name. Index 4's name contains ';', which a shell would read as a command
  // separator.
  env.host.SetInterfaces({nic("eth0", 3), nic("x;reboot", 4)});
  RunWindow([&](HeadlessWindow& w) {
    FindDevices(w, {{{"00:11:22:33:44:01", "10.1.1.254", "255.255.0.0", "static", "cam1", "80"},
                     "10.1.1.21",
                     3},
                    {{"00:11:22:33:44:02", "10.1.1.254", "255.255.0.0", "static", "cam2", "80"},
                     "10.1.1.22",
                     4},
                    {{"00:11:22:33:44:03", "10.1.1.254", "255.255.0.0", "static", "cam3", "80"},
                     "10.1.1.23",
                     0}});
    // Row 0 answered on eth0, row 1 on the interface with ';' in its name, and row 2 on interface
    // 0, which is not known.
    const struct {
      int row;
      const char* command;
    } kCases[] = {
        {0, "ping -c 4 -I eth0 10.99.0.77"},
        {1, "ping -c 4 10.99.0.77"},  // a name the shell would read as two commands
        {2, "ping -c 4 10.99.0.77"},  // interface not known
    };
    // SCOPED_TRACE tags any failure with the row that was selected.
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.row);
      SelectRow(w, c.row);
      w.TypeIpAddress(IDC_IP_ADDRESS, "10.99.0.77");
      w.Click(IDC_PING);
      // Only a known interface with a plain name adds "-I <name>" to the ping command. In the
      // other cases the command stays unbound.
      EXPECT_EQ(env.shell.commands(), (std::vector<std::string>{"ip neigh flush all", c.command}));
    }
    w.Click(IDOK_EXIT);
  });
}

}  // namespace
}  // namespace ardvix::testing
