/*
 * Tests for the headless UI backend and its fakes. They cover a dialog window that an
 * operator-style API clicks, types into and closes, a virtual clock that drives timers, a fake UDP
 * network with scripted datagrams and errors, a pump that dispatches socket readiness and
 * cross-thread notifications, modal runs with message boxes, and a fake command interpreter. Most
 * tests open a window from SampleTemplate through HeadlessEnvironment's backend, act on it, and
 * compare the RecordingEvents log with an expected list of strings. Timer firings follow virtual
 * time, which moves only when a test calls AdvanceTime or a handler sleeps, so their times are
 * exact numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_environment.h"
#include "platform/headless/typing.h"
#include "support/recording_events.h"
#include "support/sample_template.h"

namespace ardvix::platform::headless {
namespace {

using platform::DialogTemplate;
using platform::Notification;
using platform::ReceiveError;

using testsupport::RecordingEvents;
using testsupport::SampleTemplate;
namespace id = testsupport::id;

// Modal scripts and FindWindow are keyed on this id, so it must match the template's own id.
constexpr int kTemplateId = 102;  // SampleTemplate()'s

// Each test gets one environment, one event recorder and the window under test; Open replaces
// window_, so helpers always act on the most recent window.
class HeadlessWindowTest : public ::testing::Test {
 protected:
  // Casts down because the backend returns a platform::Window, and operations such as Click and
  // TypeText exist only on HeadlessWindow; the nullptr parent makes the window top-level.
  HeadlessWindow& Open(const DialogTemplate& t = SampleTemplate()) {
    window_ = env_.backend.CreateDialogWindow(t, events_, nullptr);
    return static_cast<HeadlessWindow&>(*window_);
  }

  // Declared before events_ and window_ so it is destroyed after them; the window keeps using
  // both, because its events keep arriving in events_.log.
  HeadlessEnvironment env_;
  RecordingEvents events_;
  std::unique_ptr<platform::Window> window_;
};

// Hidden, disabled, non-button and unknown ids all refuse a click or typing and log nothing, while
// SendCommand skips the visibility check.
TEST_F(HeadlessWindowTest, OnlyVisibleEnabledControlsCanBeOperated) {
  HeadlessWindow& w = Open();
  EXPECT_FALSE(w.Click(id::kHiddenButton));
  EXPECT_FALSE(w.Click(id::kChange));
  EXPECT_FALSE(w.Click(id::kPassword));  // an edit is not a button
  EXPECT_FALSE(w.Click(999));
  w.ShowControl(id::kPassword, false);
  EXPECT_FALSE(w.TypeText(id::kPassword, "x"));
  EXPECT_TRUE(events_.log.empty());

  w.SendCommand(id::kHiddenButton);  // a command whose button is hidden can still be given
  EXPECT_TRUE(w.Click(id::kExit));
  w.EnableControl(id::kChange, true);
  EXPECT_TRUE(w.Click(id::kChange));
  // In order: the SendCommand to the hidden button, the Exit click, then the Change click once
  // Change is enabled.
  EXPECT_EQ(events_.log, (std::vector<std::string>{"command 1002", "command 1", "command 1006"}));
}

// One row of the TypedText table: the bytes typed, the edit's character limit (-1 for none),
// whether the edit forces upper case, and the text it should hold afterwards.
struct TypedTextCase {
  const char* name;
  std::string typed;
  int limit;
  bool upper;
  std::string held;
};

class TypedTextTable : public ::testing::TestWithParam<TypedTextCase> {};

// Calls the free TypedText function directly, with no window involved.
TEST_P(TypedTextTable, HoldsWhatTypingLeaves) {
  const auto& c = GetParam();
  EXPECT_EQ(TypedText(c.typed, c.limit, c.upper), c.held);
}

// The ZeroLimit row shows that a limit of 0 keeps nothing, unlike -1, which keeps everything; each
// row names its test through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedTextTable,
    ::testing::Values(TypedTextCase{"NoLimit", "abc", -1, false, "abc"},
                      TypedTextCase{"ExactlyAtLimit", "abcd", 4, false, "abcd"},
                      TypedTextCase{"OverLimit", "abcde", 4, false, "abcd"},
                      TypedTextCase{"ZeroLimit", "abc", 0, false, ""},
                      // Two Korean characters of three bytes each: the limit counts characters.
                      TypedTextCase{"MultiByteCharacters", "\xEA\xB0\x80\xEB\x82\x98x", 2, false,
                                    "\xEA\xB0\x80\xEB\x82\x98"},
                      TypedTextCase{"UpperCaseAsciiOnly", "a-z\xEA\xB0\x80", -1, true,
                                    "A-Z\xEA\xB0\x80"}),
    [](const auto& p) { return std::string(p.param.name); });

// How a multi-line edit counts its CR LF lines is among the rows both backends run.
TEST_F(HeadlessWindowTest, MultiLineEditIsScrolledToItsEndUntilItsTextChanges) {
  // Scrolled-to-end is state that any later SetText clears, even when the new text is short.
  HeadlessWindow& w = Open();
  w.SetText(id::kLog, "one\r\ntwo");
  w.ScrollToEnd(id::kLog);
  EXPECT_TRUE(w.ScrolledToEnd(id::kLog));
  w.SetText(id::kLog, "new");
  EXPECT_FALSE(w.ScrolledToEnd(id::kLog));
}

TEST_F(HeadlessWindowTest, KeyboardAndListActionsFireWhatTheOperatorWould) {
  HeadlessWindow& w = Open();
  // Focus changes are logged only while record_focus is set, which is why it is switched off
  // before the Enter checks further down.
  events_.record_focus = true;
  w.AppendRow(id::kList, {"a"});
  w.AppendRow(id::kList, {"b"});
  w.AddItem(id::kQuality, "one");
  w.AddItem(id::kQuality, "two");

  // With nothing focused, Enter goes to the default button (command 1000); Escape and the close
  // box both give command 2.
  EXPECT_TRUE(w.PressEnter());
  EXPECT_TRUE(w.PressEscape());
  EXPECT_TRUE(w.CloseBox());
  EXPECT_TRUE(w.ChooseSysCommand(16));
  // A double click first logs a plain click, so rows 1 and -1 each add a click entry and a double
  // entry; -1 is accepted, but 2 is past the two rows.
  EXPECT_TRUE(w.ClickList(id::kList));
  EXPECT_TRUE(w.DoubleClickList(id::kList, 1));
  EXPECT_TRUE(w.DoubleClickList(id::kList, -1));
  EXPECT_FALSE(w.DoubleClickList(id::kList, 2));  // no such row
  // Logged as select with the control id and the new index, which leaves SelectedItem at 1; index
  // 2 is past the two items.
  EXPECT_TRUE(w.ChooseItem(id::kQuality, 1));
  EXPECT_FALSE(w.ChooseItem(id::kQuality, 2));
  // Focus entries give the new control and then the previous one, with -1 when nothing had focus
  // before.
  EXPECT_TRUE(w.FocusControl(id::kPassword));
  EXPECT_TRUE(w.FocusControl(id::kExit));
  EXPECT_FALSE(w.FocusControl(id::kHiddenButton));
  // Of the fields '10', '0', '' and '5', only three receive digits, so filled is 3.
  EXPECT_TRUE(w.TypeIpAddress(id::kAddress, "10.0..5"));
  EXPECT_EQ(w.GetIpAddress(id::kAddress).filled, 3);

  EXPECT_EQ(events_.log,
            (std::vector<std::string>{"command 1000", "command 2", "command 2", "syscommand 16",
                                      "click 1005", "click 1005", "double 1005 row 1", "click 1005",
                                      "double 1005 row -1", "select 1048 1", "focus 1027 from -1",
                                      "focus 1 from 1027"}));
  EXPECT_EQ(w.SelectedItem(id::kQuality), 1);

  // A default button that cannot be pressed makes Enter do nothing; without one, Enter is OK.
  events_.record_focus = false;
  EXPECT_TRUE(w.FocusControl(id::kPassword));  // a focused button would take Enter itself
  events_.log.clear();
  // With the default button disabled, Enter returns false and logs nothing.
  w.EnableControl(id::kFind, false);
  EXPECT_FALSE(w.PressEnter());
  // A copy of the template without the default button shows the fallback: Enter then sends command
  // 1 to that window's own recorder.
  auto without_default = SampleTemplate();
  std::erase_if(without_default.controls, [](const auto& c) { return c.id == id::kFind; });
  RecordingEvents other;
  auto plain = env_.backend.CreateDialogWindow(without_default, other, nullptr);
  EXPECT_TRUE(static_cast<HeadlessWindow&>(*plain).PressEnter());
  // The first window saw nothing, and the second window's log holds the command.
  EXPECT_TRUE(events_.log.empty());
  EXPECT_EQ(other.log, std::vector<std::string>{"command 1"});
}

TEST_F(HeadlessWindowTest, RowMenuActsOnARowAndMovesTheSelectionAsARightClickWould) {
  HeadlessWindow& w = Open();
  for (const char* text : {"a", "b", "c"}) w.AppendRow(id::kList, {text});
  // Each menu item is an id, a label and an optional shortcut; only Ctrl+C has one, so Ctrl+V
  // below matches nothing.
  w.SetListRowMenu(id::kList, {{7, "&Open", ""}, {8, "&Copy", "Ctrl+C"}});

  EXPECT_FALSE(w.ChooseRowMenuItem(id::kList, 3, 7));  // no such row
  EXPECT_FALSE(w.ChooseRowMenuItem(id::kList, 0, 9));  // no such item
  EXPECT_FALSE(w.PressListShortcut(id::kList, "Ctrl+V"));
  // Row 3 is out of range for three rows, so the whole request is refused.
  EXPECT_FALSE(w.SelectRows(id::kList, {0, 3}));
  // With no current row the shortcut still fires, and the log shows row -1.
  EXPECT_TRUE(w.PressListShortcut(id::kList, "Ctrl+C"));  // no current row yet

  ASSERT_TRUE(w.SelectRows(id::kList, {2, 0}));
  // SelectedRows comes back in ascending order whatever order SelectRows was given.
  EXPECT_EQ(w.SelectedRows(id::kList), (std::vector<int>{0, 2}));
  EXPECT_TRUE(w.ChooseRowMenuItem(id::kList, 2, 7));  // within the selection: it stays
  EXPECT_EQ(w.SelectedRows(id::kList), (std::vector<int>{0, 2}));
  EXPECT_TRUE(w.ChooseRowMenuItem(id::kList, 1, 8));  // outside: that row alone
  EXPECT_EQ(w.SelectedRows(id::kList), (std::vector<int>{1}));
  // The shortcut acts on the current row, which the menu choice outside the selection has just set
  // to 1.
  EXPECT_TRUE(w.PressListShortcut(id::kList, "Ctrl+C"));
  EXPECT_EQ(events_.log, (std::vector<std::string>{"menu 1005 8 row -1", "menu 1005 7 row 2",
                                                   "menu 1005 8 row 1", "menu 1005 8 row 1"}));

  // Deleting every row empties the selection; a disabled list then refuses shortcuts.
  w.DeleteAllRows(id::kList);
  EXPECT_TRUE(w.SelectedRows(id::kList).empty());
  w.EnableControl(id::kList, false);
  EXPECT_FALSE(w.PressListShortcut(id::kList, "Ctrl+C"));
}

TEST_F(HeadlessWindowTest, TimersFireAtTheirVirtualTimesAndRestartWhenSetAgain) {
  HeadlessWindow& w = Open();
  std::vector<std::pair<int, uint64_t>> fired;
  events_.on_timer = [&](int id) { fired.emplace_back(id, env_.clock.NowMs()); };
  // The clock starts at 1000 ms, so timer 2's 3000 ms period lands at 4000, 7000 and 10000, and
  // timer 1's 10000 ms period lands at 11000.
  ASSERT_EQ(env_.clock.NowMs(), 1000u);
  w.SetTimer(1, 10000);
  w.SetTimer(2, 3000);

  // Advancing 10000 ms reaches 11000; firings come out in order of due time, not in the order the
  // timers were set.
  env_.backend.AdvanceTime(10000);
  EXPECT_EQ(fired,
            (std::vector<std::pair<int, uint64_t>>{{2, 4000}, {2, 7000}, {2, 10000}, {1, 11000}}));
  EXPECT_EQ(env_.clock.NowMs(), 11000u);

  fired.clear();
  w.KillTimer(2);
  env_.backend.AdvanceTime(4000);  // 15000
  w.SetTimer(1, 10000);            // counts again from zero: due at 25000, not 21000
  env_.backend.AdvanceTime(9999);
  EXPECT_TRUE(fired.empty());
  env_.backend.AdvanceTime(1);
  EXPECT_EQ(fired, (std::vector<std::pair<int, uint64_t>>{{1, 25000}}));
  // A timer that is set again keeps its new period, and a killed timer reports that it is not
  // running.
  EXPECT_EQ(w.TimerPeriod(1), 10000);
  EXPECT_FALSE(w.TimerRunning(2));
}

TEST_F(HeadlessWindowTest, TimerKilledByAnotherTimersHandlerDoesNotFire) {
  HeadlessWindow& w = Open();
  events_.on_timer = [&](int id) {
    if (id == 1) w.KillTimer(2);
  };
  w.SetTimer(1, 100);
  w.SetTimer(2, 100);  // due at the same time, set later: fires after timer 1
  // Both timers are due at 100 and 200; each time timer 1's handler runs first and kills timer 2,
  // so only two timer 1 entries appear.
  env_.backend.AdvanceTime(250);
  EXPECT_EQ(events_.log, (std::vector<std::string>{"timer 1", "timer 1"}));
}

TEST_F(HeadlessWindowTest, SleepingFiresNoTimerAndAnOverdueTimerFiresOnce) {
  HeadlessWindow& w = Open();
  std::vector<uint64_t> fired_at;
  events_.on_timer = [&](int) { fired_at.push_back(env_.clock.NowMs()); };
  // Every command makes the handler sleep 5000 ms on the virtual clock; sleeping moves time
  // without running timers.
  events_.on_command = [&](int) { env_.clock.SleepMs(5000); };
  w.SetTimer(1, 100);

  ASSERT_TRUE(w.Click(id::kExit));  // the handler blocks the thread for 5 s of virtual time
  EXPECT_TRUE(fired_at.empty());
  // The tick count starts at 1000, so it reads 6000 after the sleep, and the sleep is recorded.
  EXPECT_EQ(env_.clock.TickCountMs(), 6000u);
  EXPECT_EQ(env_.clock.sleeps(), std::vector<uint32_t>{5000});

  env_.backend.AdvanceTime(150);
  // Timer 1, due at 1100, is 4900 ms overdue yet fires only once, at 6000, when time next
  // advances, and then resumes its 100 ms period at 6100.
  EXPECT_EQ(fired_at, (std::vector<uint64_t>{6000, 6100}));
}

TEST(VirtualClock, TickCountWrapsLikeTheSystemTickCount) {
  // Starting 16 ms below 2^32, a 32 ms sleep takes the 64-bit time to 0x100000010, while the
  // 32-bit tick count wraps to 0x10.
  VirtualClock clock(0xFFFFFFF0ull);
  clock.SleepMs(0x20);
  EXPECT_EQ(clock.TickCountMs(), 0x10u);
  clock.AdvanceTo(5);  // never backwards
  EXPECT_EQ(clock.NowMs(), 0x100000010ull);
}

// --- Fake sockets ---

struct ReceiveCase {
  const char* name;
  // Scripts what waits on the socket, given the socket's local port.
  std::function<void(FakeUdpNetwork&, uint16_t)> queue;
  ReceiveError error;
  int bytes;
  // Checked only when error is kOther.
  int error_code;
};

class FakeSocketReceive : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(FakeSocketReceive, ReturnsWhatWasQueued) {
  const auto& c = GetParam();
  FakeUdpNetwork network;
  auto socket = network.CreateUdpSocket();
  ASSERT_TRUE(socket->Open());
  c.queue(network, socket->LocalPort());
  std::array<uint8_t, 300> buffer{};
  const auto r = socket->Receive(buffer);
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(r.bytes, c.bytes);
  if (c.error == ReceiveError::kOther) {
    EXPECT_EQ(r.error_code, c.error_code);
  }
  if (c.bytes > 0) {
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(buffer[static_cast<size_t>(c.bytes) - 1], 0xAB);
    EXPECT_EQ(r.source_address, "10.0.0.9");
    EXPECT_EQ(r.source_port, 7005);
  }
  // A single Receive consumes the queued item, whether it is a failure or a bare readiness signal,
  // so nothing is left waiting.
  EXPECT_EQ(network.Waiting(socket->LocalPort()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FakeSocketReceive,
    // Sizes, truncation and an empty queue are among the rules both sockets keep
    // (support/udp_cases.cpp); here, what a test scripts.
    ::testing::Values(ReceiveCase{"ScriptedFailure",
                                  [](FakeUdpNetwork& n, uint16_t p) {
                                    // The scripted error carries an errno value, which Receive
                                    // reports as error_code.
                                    n.DeliverError(p, ReceiveError::kOther, ECONNREFUSED);
                                  },
                                  ReceiveError::kOther, -1, ECONNREFUSED},
                      ReceiveCase{"ReadinessWithoutData",
                                  [](FakeUdpNetwork& n, uint16_t p) { n.SignalReadable(p); },
                                  ReceiveError::kWouldBlock, -1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FakeSocket, SendsAreRecordedWithTheBroadcastOptionInForce) {
  // Ports are numbered from the value given to the constructor, and every SendTo is recorded,
  // failed ones included.
  FakeUdpNetwork network(40000);
  auto socket = network.CreateUdpSocket();
  const std::vector<uint8_t> frame{1, 2, 3};
  EXPECT_EQ(socket->SendTo(frame, "255.255.255.255", 7005), -1);  // closed
  ASSERT_TRUE(socket->Open());
  const uint16_t first = socket->LocalPort();
  EXPECT_EQ(socket->SendTo(frame, "255.255.255.255", 7005), -1);  // broadcast not enabled
  EXPECT_EQ(socket->SendTo(frame, "10.0.0.9", 7005), 3);
  socket->SetBroadcast(1);
  EXPECT_EQ(socket->SendTo(frame, "255.255.255.255", 7005), 3);
  ASSERT_TRUE(socket->Open());  // reopening closes and takes a new port
  const uint16_t second = socket->LocalPort();

  EXPECT_EQ(first, 40000);
  EXPECT_NE(second, first);
  // Opening twice records both ports and closes the first.
  EXPECT_EQ(network.opened_ports(), (std::vector<uint16_t>{first, second}));
  EXPECT_EQ(network.closed_ports(), std::vector<uint16_t>{first});
  // Counted per port, so the reopened port starts again at 0 even though broadcast was set on the
  // first.
  EXPECT_EQ(network.BroadcastCalls(first), 1);
  EXPECT_EQ(network.BroadcastCalls(second), 0);
  const auto sent = network.sent();
  ASSERT_EQ(sent.size(), 4u);
  // A send from a closed socket is recorded with local port 0; the broadcast flag is captured as
  // it stood at the time of each send.
  EXPECT_TRUE(sent[0].failed);
  EXPECT_EQ(sent[0].local_port, 0);
  EXPECT_TRUE(sent[1].failed);
  EXPECT_FALSE(sent[1].broadcast_on);
  EXPECT_FALSE(sent[2].failed);
  EXPECT_FALSE(sent[3].failed);
  EXPECT_TRUE(sent[3].broadcast_on);
  EXPECT_EQ(sent[3].local_port, first);
  EXPECT_EQ(sent[3].bytes, frame);

  // Delivering to a closed port counts the item as lost instead of queuing it.
  network.Deliver(first, {1}, "10.0.0.9", 7005);  // the old port is gone
  EXPECT_EQ(network.lost(), 1);
}

class PumpTest : public ::testing::Test {
 protected:
  HeadlessEnvironment env_;
  // Created from env_'s network, which is declared first, so it is built before the socket and
  // destroyed after it.
  std::unique_ptr<platform::UdpSocket> socket_ = env_.network.CreateUdpSocket();
  std::vector<std::string> received_;

  // Receives one item into an 8-byte buffer and logs its bytes as text, or 'error N' with the
  // integer value of the ReceiveError.
  void ReadOne() {
    std::array<uint8_t, 8> buffer{};
    const auto r = socket_->Receive(buffer);
    received_.push_back(r.ok() ? std::string(buffer.begin(), buffer.begin() + r.bytes)
                               : "error " + std::to_string(static_cast<int>(r.error)));
  }
};

TEST_F(PumpTest, OneCallbackPerWaitingItem) {
  ASSERT_TRUE(socket_->Open());
  socket_->SetReadableCallback([this] { ReadOne(); });
  const uint16_t port = socket_->LocalPort();
  env_.network.Deliver(port, {'a'}, "10.0.0.9", 7005);
  env_.network.Deliver(port, {'b'}, "10.0.0.9", 7005);
  env_.network.DeliverError(port, ReceiveError::kOther, ENETDOWN);
  EXPECT_TRUE(received_.empty());  // nothing runs before the loop does

  // Pump calls the readable callback once per waiting item: two datagrams and one error make 3.
  EXPECT_EQ(env_.backend.Pump(), 3);
  env_.network.SignalReadable(port);  // consumed by the one call it causes
  EXPECT_EQ(env_.backend.Pump(), 1);
  // The scripted ENETDOWN appears as error 3 and the bare readiness signal as error 1, the integer
  // values of kOther and kWouldBlock.
  EXPECT_EQ(received_, (std::vector<std::string>{"a", "b", "error 3", "error 1"}));
  EXPECT_FALSE(env_.backend.pump_limit_hit());
}

// Runs once closing the socket and once destroying it from inside its own callback; either way the
// second datagram is never dispatched and the port ends up closed.
TEST_F(PumpTest, CallbackMayCloseOrDestroyItsOwnSocket) {
  for (const bool destroy : {false, true}) {
    // Each round needs a fresh socket, since the previous one was closed or destroyed.
    socket_ = env_.network.CreateUdpSocket();
    received_.clear();
    ASSERT_TRUE(socket_->Open());
    const uint16_t port = socket_->LocalPort();
    socket_->SetReadableCallback([this, destroy] {
      ReadOne();
      if (destroy) {
        socket_.reset();
      } else {
        socket_->Close();
      }
      // The captures are still usable: the loop runs a copy of the callback.
      received_.push_back(destroy ? "destroyed" : "closed");
    });
    env_.network.Deliver(port, {'a'}, "10.0.0.9", 7005);
    env_.network.Deliver(port, {'b'}, "10.0.0.9", 7005);
    // Pump returns 1: once the socket is closed or gone, its remaining datagram raises no further
    // callback.
    EXPECT_EQ(env_.backend.Pump(), 1) << destroy;
    EXPECT_EQ(received_, (std::vector<std::string>{"a", destroy ? "destroyed" : "closed"}));
    EXPECT_FALSE(env_.network.IsPortOpen(port));
  }
}

// A callback that never calls Receive leaves the item waiting, so Pump stops after a bounded
// number of calls and sets pump_limit_hit.
TEST_F(PumpTest, CallbackThatNeverReadsCannotHangTheLoop) {
  ASSERT_TRUE(socket_->Open());
  int calls = 0;
  socket_->SetReadableCallback([&] { ++calls; });
  env_.network.Deliver(socket_->LocalPort(), {'a'}, "10.0.0.9", 7005);
  env_.backend.Pump();
  EXPECT_TRUE(env_.backend.pump_limit_hit());
  // The callback ran more than once before the limit stopped it.
  EXPECT_GT(calls, 1);
}

TEST_F(HeadlessWindowTest, WorkerNotificationsArriveThroughPumpUntil) {
  HeadlessWindow& w = Open();
  // The target is taken on the UI thread and then used from the worker thread.
  auto target = w.notification_target();
  const auto ui_thread = std::this_thread::get_id();
  std::atomic<int> handled{0};
  std::atomic<bool> all_on_ui_thread{true};
  events_.on_notification = [&](const Notification&) {
    if (std::this_thread::get_id() != ui_thread) all_on_ui_thread = false;
    ++handled;
  };
  std::atomic<bool> send_returned_after_handler{false};
  std::thread worker([&] {
    target->Send({0x403, 0, 0, ""});  // blocks until the UI thread has run it
    send_returned_after_handler = handled.load() == 1;
    // Post returns at once; the log shows its code 0x500 as 1280, followed by its text.
    target->Post({0x500, 0, 0, "line"});
    // A typed result: runs on the UI thread in its place, and the handler never sees it.
    target->PostCall([&] {
      if (std::this_thread::get_id() != ui_thread) all_on_ui_thread = false;
      events_.log.push_back("call");
      ++handled;
    });
  });
  // Pumps on this thread until all three are handled or 5000 ms of real time pass; the worker
  // cannot reach Post until this pumping has run the Send.
  const bool done = env_.backend.PumpUntil([&] { return handled.load() == 3; }, 5000);
  // Joined only after pumping, because joining first would leave the blocking Send with no UI
  // thread to run it.
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_TRUE(all_on_ui_thread);
  EXPECT_TRUE(send_returned_after_handler);
  // The log shows 0x403 in decimal as notify 1027.
  EXPECT_EQ(events_.log, (std::vector<std::string>{"notify 1027", "notify 1280line", "call"}));
  EXPECT_FALSE(env_.backend.PumpUntil([] { return false; }, 20));  // gives up in real time
}

// --- Modal runs and message boxes ---

TEST_F(HeadlessWindowTest, ModalRunWithoutScriptEndsWithCancelAfterInit) {
  HeadlessWindow& w = Open();
  // With no modal script, the run ends at once with kIdCancel after init and destroys the window.
  EXPECT_EQ(w.RunModal(), platform::kIdCancel);
  EXPECT_EQ(events_.log, (std::vector<std::string>{"init", "destroy"}));
  EXPECT_TRUE(w.destroyed());
  // A destroyed window is no longer found by its template id but stays in opened_windows with its
  // caption.
  EXPECT_EQ(env_.backend.FindWindow(kTemplateId), nullptr);
  ASSERT_EQ(env_.backend.opened_windows().size(), 1u);
  EXPECT_EQ(env_.backend.opened_windows()[0].caption, "Sample");
}

TEST_F(HeadlessWindowTest, ScriptDrivesTheRunAndMessageBoxesRunANestedLoop) {
  HeadlessWindow& w = Open();
  // Exit opens a message box from inside its command handler; Find ends the dialog with kIdOk.
  events_.on_command = [&](int id) {
    if (id == id::kExit) w.MessageBox("Camera changed IP Address");
    if (id == id::kFind) w.EndDialog(platform::kIdOk);
  };
  std::vector<bool> click_taken_while_box_open;
  // Runs while the box is open: the click on the window underneath must be refused, and pumping
  // here handles the notification the script posted.
  env_.backend.on_message_box = [&](const std::string&) {
    click_taken_while_box_open.push_back(w.Click(id::kExit));
    env_.backend.Pump();  // a posted notification is handled inside the box's loop
  };
  bool focus_given = false;
  // The script runs inside RunModal after init and acts as the operator.
  env_.backend.SetModalScript(kTemplateId, [&](HeadlessWindow& running) {
    focus_given = running.FocusedControl() == id::kExit;  // first control that can take it
    // Checked after the run: destroying the window drops this timer.
    running.SetTimer(7, 1000);
    // Shown as notify 1281 once the message box's Pump handles it, between the Exit command and
    // the Enter.
    running.notification_target()->Post({0x501, 0, 0, ""});
    EXPECT_TRUE(running.Click(id::kExit));
    EXPECT_TRUE(running.FocusControl(id::kPassword));  // Enter in an edit: the default button
    EXPECT_TRUE(running.PressEnter());
    EXPECT_FALSE(running.Click(id::kExit));  // ended: the operator has nothing left to click
  });

  EXPECT_EQ(w.RunModal(), platform::kIdOk);
  EXPECT_TRUE(focus_given);
  EXPECT_EQ(click_taken_while_box_open, std::vector<bool>{false});
  EXPECT_EQ(env_.backend.message_boxes(), std::vector<std::string>{"Camera changed IP Address"});
  // The order shows the notification was handled during the Exit command's message box, before
  // Enter reached the default button.
  EXPECT_EQ(events_.log, (std::vector<std::string>{"init", "command 1", "notify 1281",
                                                   "command 1000", "destroy"}));
  // Destroyed: timers dropped, notifications go nowhere.
  EXPECT_FALSE(w.TimerRunning(7));
  // Posting to a destroyed window and advancing 5000 ms adds nothing, so the last entry stays
  // destroy.
  w.notification_target()->Post({0x501, 0, 0, ""});
  w.notification_target()->PostCall([&] { events_.log.push_back("call"); });
  env_.backend.AdvanceTime(5000);
  EXPECT_EQ(events_.log.back(), "destroy");
}

TEST_F(HeadlessWindowTest, ParentKeepsItsTimersButTakesNoInputWhileAChildRuns) {
  constexpr int kChildTemplate = 501;
  HeadlessWindow& parent = Open();
  RecordingEvents child_events;
  auto child_template = SampleTemplate();
  child_template.id = kChildTemplate;
  // Exit opens a child dialog owned by the parent and runs it modally inside the click handler.
  events_.on_command = [&](int id) {
    if (id != id::kExit) return;
    auto child = env_.backend.CreateDialogWindow(child_template, child_events, &parent);
    child->RunModal();
  };
  // While the child runs, the parent refuses clicks, yet its 100 ms timer fires twice in 250 ms;
  // Escape then ends the child with command 2.
  env_.backend.SetModalScript(kChildTemplate, [&](HeadlessWindow& child) {
    EXPECT_EQ(env_.backend.FindWindow(kChildTemplate), &child);
    EXPECT_FALSE(parent.Click(id::kExit));
    env_.backend.AdvanceTime(250);  // the parent's timer still ticks under the child
    EXPECT_TRUE(child.PressEscape());
  });
  parent.SetTimer(3, 100);
  ASSERT_TRUE(parent.Click(id::kExit));
  EXPECT_EQ(events_.log, (std::vector<std::string>{"command 1", "timer 3", "timer 3"}));
  EXPECT_EQ(child_events.log, (std::vector<std::string>{"init", "command 2", "destroy"}));
  // Once the child is destroyed the parent takes input again, and both windows remain in
  // opened_windows.
  EXPECT_TRUE(parent.TakesInput());
  EXPECT_EQ(env_.backend.opened_windows().size(), 2u);
}

TEST(HeadlessBackend, MessageBoxWithoutWindowAndTextWindowsAreRecorded) {
  // The backend shows a message box without any window; a window's ShowTextWindow is recorded in
  // text_windows with its text kept exactly as given.
  HeadlessEnvironment env;
  env.backend.MessageBox("Windows 소켓 초기화에 실패하였습니다.");
  EXPECT_EQ(env.backend.message_boxes(),
            std::vector<std::string>{"Windows 소켓 초기화에 실패하였습니다."});
  RecordingEvents events;
  auto window = env.backend.CreateDialogWindow(SampleTemplate(), events, nullptr);
  window->ShowTextWindow("ping", "reply\n");
  ASSERT_EQ(env.backend.text_windows().size(), 1u);
  EXPECT_EQ(env.backend.text_windows()[0].text, "reply\n");
}

TEST(FakeCommandInterpreter, RecordsCommandsAndAnswersAsScripted) {
  // Unscripted commands return exit status 0, while SetResult scripts the status and output of one
  // exact command line; on_run sees every line in the order commands records them.
  FakeCommandInterpreter shell;
  shell.SetResult("ping -c 4 10.0.0.5", {1, "unreachable\n"});
  std::vector<std::string> hooked;
  shell.on_run = [&](const std::string& line) { hooked.push_back(line); };
  EXPECT_EQ(shell.Run("ip neigh flush all").exit_status, 0);
  const auto ping = shell.Run("ping -c 4 10.0.0.5");
  EXPECT_EQ(ping.exit_status, 1);
  EXPECT_EQ(ping.output, "unreachable\n");
  EXPECT_EQ(shell.commands(),
            (std::vector<std::string>{"ip neigh flush all", "ping -c 4 10.0.0.5"}));
  EXPECT_EQ(hooked, shell.commands());
}

}  // namespace
}  // namespace ardvix::platform::headless
