// The rows both window backends run (support/window_conformance.h), on the headless backend.
#include <gtest/gtest.h>

#include "platform/headless/headless_environment.h"
#include "support/window_conformance.h"

namespace ardvix::platform::headless {
namespace {

using testsupport::RecordingEvents;
using testsupport::WindowRow;

// Every window in these rows comes from the headless backend, so the down-cast holds.
HeadlessWindow& Of(platform::Window& w) { return static_cast<HeadlessWindow&>(w); }

// Maps each operator action used by the shared rows onto the matching HeadlessWindow call; waiting
// moves only the virtual clock.
class HeadlessOperator : public testsupport::Operator {
 public:
  explicit HeadlessOperator(HeadlessEnvironment& env) : env_(env) {}
  platform::UiBackend& backend() override { return env_.backend; }
  std::unique_ptr<platform::Window> Show(const platform::DialogTemplate& tmpl,
                                         RecordingEvents& events) override {
    return env_.backend.CreateDialogWindow(tmpl, events, nullptr);
  }
  void Click(platform::Window& w, int id) override { Of(w).Click(id); }
  void Type(platform::Window& w, int id, const std::string& utf8) override {
    Of(w).TypeText(id, utf8);
  }
  void TypeAddress(platform::Window& w, int id, const std::string& keys) override {
    Of(w).TypeIpAddress(id, keys);
  }
  void PressEnter(platform::Window& w, int focus_id) override {
    // Focus is set directly before Enter, because the control Enter acts on depends on which
    // control has focus.
    Of(w).SetFocus(focus_id);
    Of(w).PressEnter();
  }
  void PressEscape(platform::Window& w) override { Of(w).PressEscape(); }
  void CloseBox(platform::Window& w) override { Of(w).CloseBox(); }
  void ClickThenDoubleClick(platform::Window& w, int list_id, int row) override {
    Of(w).DoubleClickList(list_id, row);  // the click, then the double click
  }
  void ChooseNextItem(platform::Window& w, int dropdown_id) override {
    // Picks the item one past the current selection.
    Of(w).ChooseItem(dropdown_id, w.SelectedItem(dropdown_id) + 1);
  }
  // The third argument is ignored; focusing the control is the whole action here.
  void ClickInto(platform::Window& w, int id, int) override { Of(w).FocusControl(id); }
  void Wait(int ms) override { env_.backend.AdvanceTime(static_cast<uint32_t>(ms)); }
  bool WaitUntil(const std::function<bool()>& done, int limit_ms) override {
    // Advances one virtual millisecond at a time so done is checked after each step, giving up
    // after limit_ms steps.
    for (int waited = 0; !done() && waited < limit_ms; ++waited) env_.backend.AdvanceTime(1);
    return done();
  }
  int RunModal(platform::Window& w, const std::function<void()>& while_running) override {
    // The script is keyed by the window's template id, so the RunModal below runs while_running
    // inside its modal loop.
    env_.backend.SetModalScript(Of(w).tmpl().id,
                                [while_running](HeadlessWindow&) { while_running(); });
    return w.RunModal();
  }

 private:
  HeadlessEnvironment& env_;
};

class HeadlessWindowRows : public ::testing::TestWithParam<WindowRow> {};

TEST_P(HeadlessWindowRows, LeaveTheirLog) {
  const WindowRow& row = GetParam();
  HeadlessEnvironment env;
  HeadlessOperator op(env);
  RecordingEvents events;
  // Modal rows get their window from Build and all other rows from Show; the row's act then drives
  // it.
  auto window = row.runs_modally ? op.Build(testsupport::SampleTemplate(), events)
                                 : op.Show(testsupport::SampleTemplate(), events);
  row.act(op, *window, events);
  EXPECT_EQ(events.log, row.log);
}

INSTANTIATE_TEST_SUITE_P(Rows, HeadlessWindowRows, ::testing::ValuesIn(testsupport::WindowRows()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::platform::headless
