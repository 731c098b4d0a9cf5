// The exchange engine with no window at all: fake sockets, a manual clock and a fake probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/exchange_engine.h"
#include "platform/headless/fake_udp_network.h"
#include "support/announcement.h"
#include "support/manual_timers.h"

namespace ardvix::exchange {
namespace {

using platform::headless::FakeUdpNetwork;
using platform::headless::SentDatagram;

constexpr const char* kLocal = "LI=10.0.0.1\n";

// The command word is the first nine bytes of a datagram, as in "pwconfirm", "ipaddrset" and
// "dynamcset"; it assumes every sent datagram holds at least nine bytes.
std::string Word(const SentDatagram& d) {
  return std::string(d.bytes.begin(), d.bytes.begin() + 9);
}
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
// Packs four octets into a host-order number with the first octet highest, e.g. Ip(10, 1, 2, 51)
// is 0x0A010233.
constexpr uint32_t Ip(int a, int b, int c, int d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

// Records the target and interface of each Start and holds its callback until the test calls
// Finish; Abandon drops the callback, so running() tells whether the engine has let the probe go.
class FakeProbe : public AddressProbe {
 public:
  void Start(const std::string& target, int interface_index,
             std::function<void(const ProbeFindings&)> done) override {
    targets.push_back(target);
    interfaces.push_back(interface_index);
    done_ = std::move(done);
  }
  void Abandon() override { done_ = nullptr; }
  void Finish(const ProbeFindings& findings) {
    // The callback is moved out and cleared before it runs, so a second Finish does nothing and a
    // Start made from inside the callback keeps its own callback.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(findings);
  }
  bool running() const { return done_ != nullptr; }
  std::vector<std::string> targets;
  std::vector<int> interfaces;

 private:
  std::function<void(const ProbeFindings&)> done_;
};

// Keeps every listener call in arrival order; ResultOf gives the first result reported for an
// operation index.
struct Recorder : ExchangeListener {
  void OnStage(size_t op, Stage stage) override { stages.push_back({op, stage}); }
  void OnNote(size_t, const std::string& line) override { notes.push_back(line); }
  void OnForeignAnswer(size_t op) override { foreign.push_back(op); }
  void OnResult(size_t op, const Outcome& outcome) override { results.push_back({op, outcome}); }
  void OnFinished() override { ++finished; }
  std::optional<Outcome> ResultOf(size_t op) const {
    for (const auto& [index, outcome] : results)
      if (index == op) return outcome;
    return std::nullopt;
  }
  std::vector<std::pair<size_t, Stage>> stages;
  std::vector<std::string> notes;
  std::vector<size_t> foreign;
  std::vector<std::pair<size_t, Outcome>> results;
  int finished = 0;
};

// Camera n (1..9): MAC 00:11:22:33:44:0n, ID camn, at 10.1.1.2n, to move to 10.1.2.5n.
Operation StaticChange(int n, bool probe = false) {
  Operation op;
  const std::string digit = std::to_string(n);
  // MAC, ID, current address and interface index 3, the index the tests expect every copy to be
  // sent out of.
  op.device = {"00:11:22:33:44:0" + digit, "cam" + digit, "10.1.1.2" + digit, 3};
  op.password = "pw";
  op.request = StaticSettings{Ip(10, 1, 2, 50 + n), Ip(10, 1, 1, 254), Ip(255, 255, 0, 0)};
  op.local_text = kLocal;
  if (probe) op.probe_target = "10.1.2.5" + digit;
  return op;
}

class ExchangeEngineTest : public ::testing::Test {
 protected:
  // Dispatches readable sockets until none is left, so a delivered answer has reached the engine
  // before the test checks anything.
  void Pump() {
    while (net.DispatchOneReadable()) {
    }
  }
  // Camera 0 matches any camera; otherwise a datagram counts only if its payload contains that
  // camera's MAC text.
  std::vector<SentDatagram> Sent(const std::string& word, int camera = 0) const {
    std::vector<SentDatagram> out;
    const std::string mac = "MAC00:11:22:33:44:0" + std::to_string(camera);
    for (const auto& d : net.sent()) {
      const std::string text(d.bytes.begin(), d.bytes.end());
      if (Word(d) == word && (camera == 0 || text.find(mac) != std::string::npos)) out.push_back(d);
    }
    return out;
  }
  // Replies to the port of the latest matching request, from port 7005 and from the camera's
  // current address unless another is given. The ASSERT returns only from this helper, not from
  // the test.
  void Answer(const std::string& word, int camera, std::vector<uint8_t> bytes,
              std::string from = "") {
    const auto requests = Sent(word, camera);
    ASSERT_FALSE(requests.empty()) << "no " << word << " to camera " << camera;
    if (from.empty()) from = "10.1.1.2" + std::to_string(camera);
    net.Deliver(requests.back().local_port, std::move(bytes), from, 7005);
    Pump();
  }
  void Run(std::vector<Operation> ops, size_t parallel = 1) {
    engine.Run(std::move(ops), recorder, parallel);
  }

  FakeUdpNetwork net;
  testing::ManualTimers timers;
  FakeProbe probe;
  Recorder recorder;
  // Declared after the network, timers, probe and recorder, so those are already constructed when
  // the engine takes references to them.
  ExchangeEngine engine{net, timers, &probe};
};

struct CredentialCase {
  const char* name;
  std::vector<uint8_t> answer;
  std::optional<Result> result;  // nullopt: the change goes on
};

class CredentialAnswers : public ExchangeEngineTest,
                          public ::testing::WithParamInterface<CredentialCase> {};

// Only the exact texts "OK" and "NO" mean something; the text runs to its first zero byte.
TEST_P(CredentialAnswers, DecideWhetherTheChangeGoesOn) {
  Run({StaticChange(1)});
  Answer("pwconfirm", 1, GetParam().answer);
  // A result here means the credential answer ended the operation: no change request goes out and
  // the run finishes once.
  if (GetParam().result) {
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_EQ(recorder.results[0].second.result, *GetParam().result);
    EXPECT_TRUE(Sent("ipaddrset").empty());
    EXPECT_EQ(recorder.finished, 1);
  } else {
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_EQ(Sent("ipaddrset").size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CredentialAnswers,
    ::testing::Values(CredentialCase{"OK", Bytes("OK"), std::nullopt},
                      CredentialCase{"OkWithTerminator", {'O', 'K', 0, 'x'}, std::nullopt},
                      CredentialCase{"NO", Bytes("NO"), Result::kPasswordRefused},
                      CredentialCase{"LowerCase", Bytes("ok"), Result::kPasswordCheckFailed},
                      CredentialCase{"LineEnd", Bytes("OK\n"), Result::kPasswordCheckFailed},
                      CredentialCase{"Empty", {}, Result::kPasswordCheckFailed}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ExchangeEngineTest, AnUnansweredConfirmationIsSentFiveTimesAndEndsAtItsDeadline) {
  Run({StaticChange(1)});
  // The counts fit copies sent one second apart from the start: at 4999 ms five have gone, and the
  // deadline falls at 5000 ms.
  timers.Advance(4999);
  const auto copies = Sent("pwconfirm");
  ASSERT_EQ(copies.size(), 5u);
  for (const auto& copy : copies) {
    EXPECT_EQ(copy.bytes, copies[0].bytes);
    EXPECT_EQ(copy.local_port, copies[0].local_port);
    EXPECT_EQ(copy.address, "255.255.255.255");
    EXPECT_EQ(copy.bytes.size(), 60u);
    // It carries a password: out of the interface the device answered on, and no other.
    EXPECT_TRUE(copy.on_one_interface);
    EXPECT_EQ(copy.interface_index, 3);
  }
  EXPECT_TRUE(recorder.results.empty());
  timers.Advance(1);
  ASSERT_EQ(recorder.results.size(), 1u);
  EXPECT_EQ(recorder.results[0].second.result, Result::kNoAnswer);
  EXPECT_EQ(recorder.results[0].second.stage, Stage::kConfirming);
  EXPECT_EQ(recorder.results[0].second.copies_sent, 5);
  // After the deadline the operation's socket is closed and no timer is left that could fire into
  // a later run.
  EXPECT_FALSE(net.IsPortOpen(copies[0].local_port));
  EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(ExchangeEngineTest, AnUnansweredChangeIsSentAgainAndEndsUnconfirmed) {
  Run({StaticChange(1)});
  timers.Advance(2500);  // two copies of pwconfirm lost
  Answer("pwconfirm", 1, Bytes("OK"));
  // The change gets its own wait of 8000 ms from the accepted answer: five ipaddrset copies by
  // 7999 ms, then kSentUnconfirmed at the next millisecond.
  timers.Advance(7999);
  EXPECT_EQ(Sent("ipaddrset").size(), 5u);
  for (const auto& copy : Sent("ipaddrset")) {
    EXPECT_TRUE(copy.on_one_interface);
    EXPECT_EQ(copy.interface_index, 3);
  }
  EXPECT_TRUE(recorder.results.empty());
  timers.Advance(1);
  ASSERT_EQ(recorder.results.size(), 1u);
  EXPECT_EQ(recorder.results[0].second.result, Result::kSentUnconfirmed);
  EXPECT_EQ(recorder.results[0].second.stage, Stage::kSending);
  EXPECT_EQ(Sent("pwconfirm").size(), 3u);  // none after the answer
}

// A device whose interface the system did not say is sent nothing at all, rather than
// every segment of the PC; one whose interface has gone since gets copies that fail, each
// with a note, and ends with nothing sent.
TEST_F(ExchangeEngineTest, WithoutTheDevicesInterfaceNothingIsSent) {
  Operation unknown = StaticChange(1);
  // Index 0 is the unknown interface; with parallel 2 the second camera still starts while the
  // first ends at once.
  unknown.device.interface_index = 0;
  Run({unknown, StaticChange(2)}, 2);
  EXPECT_EQ(recorder.ResultOf(0)->result, Result::kInterfaceUnknown);
  EXPECT_EQ(recorder.ResultOf(0)->copies_sent, 0);
  EXPECT_TRUE(Sent("pwconfirm", 1).empty());
  EXPECT_EQ(Sent("pwconfirm", 2).size(), 1u);  // the other camera goes on

  // Only interface 4 remains, so every send on interface 3 fails: each copy is marked failed,
  // copies_sent stays 0 and each failure adds a note.
  net.SetInterfaceIndexes({4});  // interface 3 went away
  Recorder gone;
  engine.Run({StaticChange(3)}, gone);
  timers.Advance(5000);
  const auto copies = Sent("pwconfirm", 3);
  ASSERT_EQ(copies.size(), 5u);
  for (const auto& copy : copies) EXPECT_TRUE(copy.failed);
  ASSERT_EQ(gone.results.size(), 1u);
  EXPECT_EQ(gone.results[0].second.result, Result::kNoAnswer);
  EXPECT_EQ(gone.results[0].second.copies_sent, 0);
  const auto failures = std::count_if(gone.notes.begin(), gone.notes.end(), [](const auto& line) {
    return line.find("could not be sent") != std::string::npos;
  });
  EXPECT_EQ(failures, 5);
}

// The request is broadcast: only the device's own address (or, for a static change, the
// address it moves to) is heard; an answer that echoes another PC's text is reported and
// does not end the wait, nor does a code the request does not know.
TEST_F(ExchangeEngineTest, OnlyTheDevicesAnswerForThisPcCounts) {
  Run({StaticChange(1)});
  // An answer from an address that is neither the camera's current one nor its new one is only
  // noted and starts no change.
  Answer("pwconfirm", 1, Bytes("OK"), "10.1.1.99");
  EXPECT_TRUE(Sent("ipaddrset").empty());
  Answer("pwconfirm", 1, Bytes("OK"));
  // A known code from the camera's own address, but echoing another PC's text, goes to
  // OnForeignAnswer and does not end the wait.
  Answer("ipaddrset", 1, testing::AnswerDatagram(0xFA, "LI=10.0.0.2\n"));
  // An unknown code from the right address with the right text is only noted, and so is the known
  // code from camera 2's address on the next line.
  Answer("ipaddrset", 1, testing::AnswerDatagram(0xFF, kLocal));
  Answer("ipaddrset", 1, testing::AnswerDatagram(0xFA, kLocal), "10.1.1.22");
  EXPECT_TRUE(recorder.results.empty());
  EXPECT_EQ(recorder.foreign, std::vector<size_t>{0});
  EXPECT_EQ(recorder.notes.size(), 3u);  // the two strangers and the unknown code
  Answer("ipaddrset", 1, testing::AnswerDatagram(0xFA, kLocal), "10.1.2.51");
  ASSERT_EQ(recorder.results.size(), 1u);
  EXPECT_EQ(recorder.results[0].second.result, Result::kChanged);
  EXPECT_EQ(recorder.results[0].second.meaning, AnswerMeaning::kAddressSet);
}

// Findings are built positionally from three flags; an empty {} leaves all of them false, which
// the test expects to end as kProbeFailed.
struct ProbeCase {
  const char* name;
  ProbeFindings findings;
  bool dhcp;
  std::optional<Result> result;  // nullopt: the request goes out
};

class ProbeFindingsDecide : public ExchangeEngineTest,
                            public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeFindingsDecide, WhetherTheRequestGoesOut) {
  const ProbeCase& c = GetParam();
  Operation op = StaticChange(1, /*probe=*/true);
  // For a DHCP request the test expects the request to go out even when the probe saw a reply.
  if (c.dhcp) op.request = DhcpSettings{};
  Run({op});
  Answer("pwconfirm", 1, Bytes("OK"));
  // The probe starts only after the password is accepted, aimed at the address the camera will
  // move to, on the device's interface.
  ASSERT_EQ(probe.targets, std::vector<std::string>{"10.1.2.51"});
  EXPECT_EQ(probe.interfaces, std::vector<int>{3});
  probe.Finish(c.findings);
  // Both request words are counted, so a case that must send nothing fails whichever kind the
  // request was.
  const size_t requests = Sent("ipaddrset").size() + Sent("dynamcset").size();
  if (c.result) {
    EXPECT_EQ(requests, 0u);
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_EQ(recorder.results[0].second.result, *c.result);
  } else {
    EXPECT_EQ(requests, 1u);
    EXPECT_EQ(Sent(c.dhcp ? "dynamcset" : "ipaddrset").size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Findings, ProbeFindingsDecide,
    ::testing::Values(ProbeCase{"Silence", {false, true, false}, false, std::nullopt},
                      ProbeCase{
                          "ReplyAndSilence", {true, true, false}, false, Result::kAddressInUse},
                      ProbeCase{"NoHost", {false, false, true}, false, Result::kAddressInvalid},
                      ProbeCase{"Nothing", {}, false, Result::kProbeFailed},
                      ProbeCase{"DhcpWhateverItFound", {true, false, false}, true, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// Several cameras at once, each on sockets of its own: an answer reaches only the camera
// it comes from.
TEST_F(ExchangeEngineTest, CamerasRunSideBySideAndEachAnswerFindsItsCamera) {
  Run({StaticChange(1), StaticChange(2), StaticChange(3)}, 3);
  ASSERT_EQ(Sent("pwconfirm").size(), 3u);
  // Camera 2's address on camera 1's socket is ignored, because each camera has its own socket and
  // each socket hears only its own device.
  Answer("pwconfirm", 1, Bytes("OK"), "10.1.1.22");  // camera 2 on camera 1's socket
  EXPECT_TRUE(Sent("ipaddrset").empty());
  Answer("pwconfirm", 2, Bytes("OK"));
  Answer("pwconfirm", 1, Bytes("NO"));
  Answer("pwconfirm", 3, Bytes("OK"));
  // The test expects 0xFE to end as kDeviceError; finished is reported once, after all three
  // operations have a result.
  Answer("ipaddrset", 3, testing::AnswerDatagram(0xFE, kLocal));
  Answer("ipaddrset", 2, testing::AnswerDatagram(0xFA, kLocal));
  EXPECT_EQ(recorder.ResultOf(0)->result, Result::kPasswordRefused);
  EXPECT_EQ(recorder.ResultOf(1)->result, Result::kChanged);
  EXPECT_EQ(recorder.ResultOf(2)->result, Result::kDeviceError);
  EXPECT_EQ(recorder.finished, 1);
}

TEST_F(ExchangeEngineTest, CancelLetsTheOperationUnderWayFinishAndStartsNoOther) {
  // With parallel 1 only the first operation is under way, so Cancel reports the two queued ones
  // as kCancelled at once but not yet finished.
  Run({StaticChange(1), StaticChange(2), StaticChange(3)}, 1);
  engine.Cancel();
  EXPECT_EQ(recorder.ResultOf(1)->result, Result::kCancelled);
  EXPECT_EQ(recorder.ResultOf(2)->result, Result::kCancelled);
  EXPECT_EQ(recorder.finished, 0);
  Answer("pwconfirm", 1, Bytes("OK"));
  Answer("ipaddrset", 1, testing::AnswerDatagram(0xFA, kLocal));
  EXPECT_EQ(recorder.ResultOf(0)->result, Result::kChanged);
  EXPECT_EQ(recorder.finished, 1);
  // Cancelled operations never sent their confirmation; only camera 1's single copy exists.
  EXPECT_EQ(Sent("pwconfirm").size(), 1u);
}

TEST_F(ExchangeEngineTest, AbandonStopsEverythingWithoutAResult) {
  Run({StaticChange(1, /*probe=*/true)});
  Answer("pwconfirm", 1, Bytes("OK"));
  EXPECT_TRUE(probe.running());
  // The probe is running after the accepted password; Abandon stops it, and the long wait that
  // follows shows that no timer, request or report is left.
  engine.Abandon();
  EXPECT_FALSE(probe.running());
  timers.Advance(60000);
  EXPECT_TRUE(Sent("ipaddrset").empty());
  EXPECT_TRUE(recorder.results.empty());
  EXPECT_EQ(recorder.finished, 0);
  EXPECT_EQ(timers.pending(), 0u);
}

// A run replaced from inside a handler of the old one's report (the window's operator
// pressing again while a box of the first run is open).
TEST_F(ExchangeEngineTest, ANewRunFromInsideAReportReplacesTheOldOne) {
  // Starts the new run from inside the first OnResult only once, because std::exchange clears the
  // callback before it is called.
  struct Replacing : Recorder {
    std::function<void()> on_first_result;
    void OnResult(size_t op, const Outcome& outcome) override {
      Recorder::OnResult(op, outcome);
      if (on_first_result) std::exchange(on_first_result, nullptr)();
    }
  } replacing;
  Recorder second;
  replacing.on_first_result = [&] { engine.Run({StaticChange(2)}, second); };
  engine.Run({StaticChange(1), StaticChange(3)}, replacing, 1);
  // Camera 1's refusal is the old run's first result; the replacement means the old listener never
  // hears finished and camera 3 is never contacted.
  Answer("pwconfirm", 1, Bytes("NO"));
  EXPECT_EQ(replacing.results.size(), 1u);
  EXPECT_EQ(replacing.finished, 0);
  EXPECT_TRUE(Sent("pwconfirm", 3).empty());
  // The replacing run works on its own: camera 2's refusal gives its listener one result and one
  // finished.
  Answer("pwconfirm", 2, Bytes("NO"));
  EXPECT_EQ(second.results.size(), 1u);
  EXPECT_EQ(second.finished, 1);
}

}  // namespace
}  // namespace ardvix::exchange
