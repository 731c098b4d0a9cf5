// What the Qt backend's tests share: the window owner that records every event and the
// sample template (both shared with the headless backend's tests), and a window shown on
// screen for real input.
#pragma once

#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_window.h"
#include "support/recording_events.h"
#include "support/sample_template.h"

namespace ardvix::platform::qt::testing {

using testsupport::RecordingEvents;
using testsupport::SampleIcon;
using testsupport::SampleTemplate;
namespace id = testsupport::id;

// A window of the sample template, shown and active, without a modal run, so that a test
// can give it real input and look at it between steps.
struct ShownWindow {
  RecordingEvents events;
  std::unique_ptr<QtWindow> window;

  explicit ShownWindow(const DialogTemplate& tmpl = SampleTemplate()) {
    window = std::make_unique<QtWindow>(tmpl, events, nullptr);
    window->widget()->show();
    window->widget()->activateWindow();
    shown = QTest::qWaitForWindowActive(window->widget());
  }

  template <typename T = QWidget>
  T* Control(int id) const {
    return qobject_cast<T*>(window->ControlWidget(id));
  }

  bool shown = false;
};

}  // namespace ardvix::platform::qt::testing
