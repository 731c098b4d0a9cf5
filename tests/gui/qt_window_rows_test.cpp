// The rows both window backends run (support/window_conformance.h), on the Qt backend with
// real input: mouse clicks and key presses delivered to the widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>

#include "gui_test_support.h"
#include "platform/qt/ip_address_field.h"
#include "platform/qt/qt_ui_backend.h"
#include "platform/qt/report_list.h"
#include "support/window_conformance.h"

namespace ardvix::platform::qt::testing {
namespace {

using testsupport::WindowRow;

QtWindow& Of(Window& w) { return static_cast<QtWindow&>(w); }

void TypeCharacters(QWidget* into, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, c, {});
}

class QtOperator : public testsupport::Operator {
 public:
  UiBackend& backend() override { return backend_; }
  std::unique_ptr<Window> Show(const DialogTemplate& tmpl, RecordingEvents& events) override {
    auto window = backend_.CreateDialogWindow(tmpl, events, nullptr);
    QWidget* surface = Of(*window).widget();
    surface->show();
    surface->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(surface));
    return window;
  }
  // The operator cannot click what is not on screen, nor a window under a modal one (a
  // click sent to the widget itself would pass where the operator's cannot).
  void Click(Window& w, int id) override {
    QWidget* button = Of(w).ControlWidget(id);
    const QWidget* modal = QApplication::activeModalWidget();
    if (!button->isVisible() || (modal && modal != button->window())) return;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Type(Window& w, int id, const std::string& utf8) override {
    QWidget* edit = Of(w).ControlWidget(id);
    edit->setFocus();
    TypeCharacters(edit, QString::fromStdString(utf8));
  }
  void TypeAddress(Window& w, int id, const std::string& keys) override {
    auto* field = qobject_cast<IpAddressField*>(Of(w).ControlWidget(id));
    field->Part(0)->setFocus();
    for (const QChar c : QString::fromStdString(keys)) {
      QWidget* focus = QApplication::focusWidget();
      if (c == u'>') {
        QTest::keyClick(focus, Qt::Key_Right);
      } else {
        QTest::keyClick(focus, c.toLatin1());
      }
    }
  }
  void PressEnter(Window& w, int focus_id) override {
    QWidget* target = Of(w).ControlWidget(focus_id);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
  }
  void PressEscape(Window& w) override {
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && at->window() == Of(w).widget() ? at : Of(w).widget(), Qt::Key_Escape);
  }
  void CloseBox(Window& w) override { Of(w).widget()->close(); }
  void ClickThenDoubleClick(Window& w, int list_id, int row) override {
    auto* list = qobject_cast<ReportList*>(Of(w).ControlWidget(list_id));
    // Rows reach the view on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == w.RowCount(list_id); }));
    const QPoint at = row >= 0 ? list->visualRect(list->model()->index(row, 1)).center()
                               : QPoint(10, list->viewport()->height() - 3);
    EXPECT_EQ(list->indexAt(at).isValid(), row >= 0);
    // A real double click: press and release, then the second press as a double click and
    // its release, which is not another click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
  }
  void ChooseNextItem(Window& w, int dropdown_id) override {
    QTest::keyClick(Of(w).ControlWidget(dropdown_id), Qt::Key_Down);
  }
  void ClickInto(Window& w, int id, int part) override {
    QWidget* control = Of(w).ControlWidget(id);
    if (auto* field = qobject_cast<IpAddressField*>(control)) control = field->Part(part);
    QTest::mouseClick(control, Qt::LeftButton);
  }
  void Wait(int ms) override { QTest::qWait(ms); }
  bool WaitUntil(const std::function<bool()>& done, int limit_ms) override {
    return QTest::qWaitFor(done, limit_ms);
  }
  int RunModal(Window& w, const std::function<void()>& while_running) override {
    QTimer::singleShot(0, Of(w).widget(), while_running);
    return w.RunModal();
  }

 private:
  QtUiBackend backend_;
};

class QtWindowRows : public ::testing::TestWithParam<WindowRow> {};

TEST_P(QtWindowRows, LeaveTheirLog) {
  const WindowRow& row = GetParam();
  QtOperator op;
  RecordingEvents events;
  auto window =
      row.runs_modally ? op.Build(SampleTemplate(), events) : op.Show(SampleTemplate(), events);
  row.act(op, *window, events);
  EXPECT_EQ(events.log, row.log);
}

INSTANTIATE_TEST_SUITE_P(Rows, QtWindowRows, ::testing::ValuesIn(testsupport::WindowRows()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::platform::qt::testing
