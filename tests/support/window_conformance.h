// What every window backend must do alike, written once: rows of operator actions on a
// window of the sample template, each with the events and observations they must leave.
// The unit tests run the rows on the headless backend, the gui tests on the Qt backend
// (offscreen and under Xvfb), tests/win32 on the Win32 backend (under Wine); each supplies
// an Operator with that backend's hands.
//
// A row's log is the window owner's event log with the row's own observations (Note) in
// between, so one list says what happened and in which order.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/window.h"
#include "support/recording_events.h"
#include "support/sample_template.h"

namespace ardvix::testsupport {

// The operator's hands on one backend.
class Operator {
 public:
  virtual ~Operator() = default;
  virtual platform::UiBackend& backend() = 0;
  // A window of the template, shown and taking input (no modal run), recording into events.
  virtual std::unique_ptr<platform::Window> Show(const platform::DialogTemplate& tmpl,
                                                 RecordingEvents& events) = 0;
  // A window that is the same, built only (for a modal run).
  std::unique_ptr<platform::Window> Build(const platform::DialogTemplate& tmpl,
                                          RecordingEvents& events) {
    return backend().CreateDialogWindow(tmpl, events, nullptr);
  }
  // A mouse click on a button or radio button.
  virtual void Click(platform::Window& w, int id) = 0;
  // Focuses the edit and types the text character by character.
  virtual void Type(platform::Window& w, int id, const std::string& utf8) = 0;
  // Types into an empty address field from its first part; '>' stands for the Right arrow.
  virtual void TypeAddress(platform::Window& w, int id, const std::string& keys) = 0;
  // Enter, Escape and the close box, with the focus on the control focus_id.
  virtual void PressEnter(platform::Window& w, int focus_id) = 0;
  virtual void PressEscape(platform::Window& w) = 0;
  virtual void CloseBox(platform::Window& w) = 0;
  // A click, then a double click, on a list row (-1: the list's empty area).
  virtual void ClickThenDoubleClick(platform::Window& w, int list_id, int row) = 0;
  // The Down arrow on a drop-down list: the next item.
  virtual void ChooseNextItem(platform::Window& w, int dropdown_id) = 0;
  // Moves the focus by clicking into the control (an address field: into its part).
  virtual void ClickInto(platform::Window& w, int id, int part = 0) = 0;
  // Lets time pass: virtual time on the headless backend, real time on Qt and Win32.
  virtual void Wait(int ms) = 0;
  // Lets time pass until done() or limit_ms; returns done().
  virtual bool WaitUntil(const std::function<bool()>& done, int limit_ms) = 0;
  // Runs the window modally; while_running runs once it is running (from its loop).
  virtual int RunModal(platform::Window& w, const std::function<void()>& while_running) = 0;
};

struct WindowRow {
  const char* name;  // a readable test name: letters, digits and underscores
  std::function<void(Operator& op, platform::Window& w, RecordingEvents& events)> act;
  std::vector<std::string> log;
  // The row runs the window modally itself: the window is built but not shown first.
  bool runs_modally = false;
  // Why Wine cannot show the row's behaviour (its own controls differ there from Windows'
  // in that point); the Win32 rows under Wine list such a row as skipped with this reason.
  const char* wine_cannot_show = nullptr;
};

// The row, listed as one that Wine cannot show, and why.
inline WindowRow WineCannotShow(WindowRow row, const char* why) {
  row.wine_cannot_show = why;
  return row;
}

// What a failing row's test prints: its name.
inline void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

// Every row; each runs on a fresh window of SampleTemplate().
std::vector<WindowRow> WindowRows();

// An observation in the log.
inline void Note(RecordingEvents& events, const std::string& what) { events.log.push_back(what); }

}  // namespace ardvix::testsupport
