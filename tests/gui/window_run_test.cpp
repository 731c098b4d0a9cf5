// Modal runs, message boxes and the multi-line box: what only the Qt backend has. What both
// backends must do alike is written once, as rows (support/window_conformance.h).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include "gui_test_support.h"

namespace ardvix::platform::qt::testing {
namespace {

using Log = std::vector<std::string>;

// How a modal run starts, runs and ends is among the rows both backends run; here, what is
// left of the Qt window afterwards.
TEST(WindowRun, RunModalDestroysTheWidgetsAndLeavesEmptyValues) {
  RecordingEvents events;
  QtWindow window(SampleTemplate(), events, nullptr);
  QPointer<QWidget> surface = window.widget();
  events.on_init = [&] { window.SetText(id::kPassword, "set in init"); };
  events.on_command = [&](int id) {
    if (id == id::kFind) window.EndDialog(7);
  };
  QTimer::singleShot(0,
                     [&] { QTest::mouseClick(window.ControlWidget(id::kFind), Qt::LeftButton); });
  EXPECT_EQ(window.RunModal(), 7);
  EXPECT_TRUE(surface.isNull()) << "the widgets outlived the run";
  EXPECT_EQ(window.GetText(id::kPassword), "") << "a destroyed window answers with empty values";
}

class ShowSpy : public QObject {
 public:
  bool shown = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown = true;
    return false;
  }
};

TEST(WindowRun, EndDialogDuringInitialisationNeverShowsTheWindow) {
  RecordingEvents events;
  QtWindow window(SampleTemplate(), events, nullptr);
  ShowSpy spy;
  window.widget()->installEventFilter(&spy);
  events.on_init = [&] { window.EndDialog(3); };
  EXPECT_EQ(window.RunModal(), 3);
  EXPECT_EQ(events.log, (Log{"init", "destroy"}));
  EXPECT_FALSE(spy.shown);
}

TEST(WindowRun, MessageBoxIsAModalWarningWithOneOkCaptionedArdvix) {
  ShownWindow w;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  w.window->MessageBox("다시 선택하십시요 <b>x</b>");
  EXPECT_EQ(title, QStringLiteral("ardvix"));
  EXPECT_EQ(text, QStringLiteral("다시 선택하십시요 <b>x</b>"));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttons, 1);
}

struct LinesCase {
  std::string text;
  int shown_lines;
};

// How the box counts its CR LF lines is among the rows both backends run; here, the lines
// the box shows.
TEST(WindowRun, MultiLineBoxShowsOneLinePerCrLfLine) {
  const LinesCase cases[] = {
      {"", 1},
      {"one", 1},
      {"one\r\ntwo", 2},
      {"one\r\ntwo\r\n", 3},
  };
  ShownWindow w;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    w.window->SetText(id::kLog, c.text);  // set while the box is hidden
    w.window->ShowControl(id::kLog, true);
    EXPECT_EQ(w.Control<QPlainTextEdit>(id::kLog)->blockCount(), c.shown_lines);
    w.window->SetText(id::kLog, c.text + "\r\nmore");  // and while it is shown
    EXPECT_EQ(w.Control<QPlainTextEdit>(id::kLog)->blockCount(), c.shown_lines + 1);
    w.window->ShowControl(id::kLog, false);
  }
}

TEST(WindowRun, ScrollToEndBringsTheLastLineIntoView) {
  ShownWindow w;
  w.window->ShowControl(id::kLog, true);
  std::string text = "line 0";
  for (int i = 1; i <= 50; ++i) text += "\r\nline " + std::to_string(i);
  w.window->SetText(id::kLog, text);
  w.window->ScrollToEnd(id::kLog);
  QScrollBar* bar = w.Control<QPlainTextEdit>(id::kLog)->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace ardvix::platform::qt::testing
