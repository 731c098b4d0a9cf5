// A resizable window: its controls follow the edges they are anchored to, it never gets
// smaller than its template, and it remembers its size and column widths between runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "gui_test_support.h"
#include "platform/qt/report_list.h"

namespace ardvix::platform::qt::testing {
namespace {

// The sample template, resizable: the list grows both ways, the Exit button stays near
// the bottom edge, the MAC box goes down and widens, the rest stays put.
DialogTemplate GrowingTemplate(const std::string& settings_name = "") {
  DialogTemplate t = SampleTemplate();
  t.resizable = true;
  t.settings_name = settings_name;
  for (ControlTemplate& c : t.controls) {
    if (c.id == id::kList) c.style |= kStretchRight | kStretchBottom;
    if (c.id == id::kExit) c.style |= kMoveDown;
    if (c.id == id::kMac) c.style |= kMoveDown | kStretchRight;
  }
  return t;
}

TEST(WindowResize, ControlsFollowTheEdgesTheyAreAnchoredTo) {
  ShownWindow w(GrowingTemplate());
  ASSERT_TRUE(w.shown);
  QWidget* surface = w.window->widget();
  const QSize start = surface->size();
  std::map<int, QRect> before;
  for (int id : {id::kList, id::kExit, id::kMac, id::kFind, id::kAddress}) {
    before[id] = w.Control(id)->geometry();
  }

  surface->resize(start + QSize(200, 100));
  QTest::qWait(10);
  EXPECT_EQ(w.Control(id::kList)->geometry(), before[id::kList].adjusted(0, 0, 200, 100));
  EXPECT_EQ(w.Control(id::kExit)->geometry(), before[id::kExit].translated(0, 100));
  EXPECT_EQ(w.Control(id::kMac)->geometry(),
            before[id::kMac].translated(0, 100).adjusted(0, 0, 200, 0));
  EXPECT_EQ(w.Control(id::kFind)->geometry(), before[id::kFind]);
  EXPECT_EQ(w.Control(id::kAddress)->geometry(), before[id::kAddress]);

  // Back at the template's size every control is where the template puts it.
  surface->resize(start);
  QTest::qWait(10);
  for (const auto& [id, rect] : before) EXPECT_EQ(w.Control(id)->geometry(), rect) << id;
  EXPECT_EQ(surface->minimumSize(), start) << "smaller than the template would overlap controls";
}

TEST(WindowResize, AWindowThatIsNotResizableKeepsItsSize) {
  ShownWindow w;
  EXPECT_EQ(w.window->widget()->minimumSize(), w.window->widget()->maximumSize());
}

// Runs a window of the template modally: on_init adds the list's columns (as a program
// does), then `while_open` runs with the shown window, which is closed afterwards.
void RunOnce(const DialogTemplate& tmpl, const std::function<void(QtWindow&)>& while_open) {
  RecordingEvents events;
  QtWindow window(tmpl, events, nullptr);
  events.on_init = [&] {
    window.InsertColumn(id::kList, 0, "IP Address", 90);
    window.InsertColumn(id::kList, 1, "MAC Address", 90);
  };
  QTimer::singleShot(0, [&] {
    while_open(window);
    window.EndDialog(kIdOk);
  });
  window.RunModal();
}

class RememberedLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
  }
  // Writes the settings file as an earlier run (or a damaged disk) left it.
  void WriteSettings(const QByteArray& text) {
    QDir(settings_dir_.path()).mkpath(QStringLiteral("ardvix"));
    QFile file(settings_dir_.filePath(QStringLiteral("ardvix/ardvix.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QTemporaryDir settings_dir_;
};

TEST_F(RememberedLayout, SizeAndColumnWidthsComeBackInTheNextRun) {
  const DialogTemplate tmpl = GrowingTemplate("main");
  QSize first_size;
  RunOnce(tmpl, [&](QtWindow& window) {
    window.widget()->resize(window.widget()->size() + QSize(150, 80));
    window.WidenColumnFor(id::kList, 1, "a rather wide sample text for the column");
    static_cast<ReportList*>(window.ControlWidget(id::kList))->setColumnWidth(0, 133);
    first_size = window.widget()->size();
  });
  QSize next_size;
  std::vector<int> widths;
  RunOnce(tmpl, [&](QtWindow& window) {
    next_size = window.widget()->size();
    widths = static_cast<ReportList*>(window.ControlWidget(id::kList))->ColumnWidths();
  });
  EXPECT_EQ(next_size, first_size);
  ASSERT_EQ(widths.size(), 2);
  EXPECT_EQ(widths[0], 133);
  EXPECT_GT(widths[1], 200);

  // A window of another name remembers nothing of this one.
  RunOnce(GrowingTemplate("other"), [&](QtWindow& window) {
    EXPECT_EQ(window.widget()->size(), window.widget()->minimumSize());
  });
}

TEST_F(RememberedLayout, AMaximisedWindowOpensMaximisedAndKeepsItsNormalSize) {
  const DialogTemplate tmpl = GrowingTemplate("main");
  QSize normal;
  bool could_maximise = false;
  RunOnce(tmpl, [&](QtWindow& window) {
    window.widget()->resize(window.widget()->size() + QSize(40, 30));
    normal = window.widget()->size();
    window.widget()->showMaximized();
    QTest::qWait(20);
    could_maximise = window.widget()->isMaximized();
  });
  // On X11 a window manager maximises; a bare X server has none.
  if (!could_maximise) GTEST_SKIP() << "this display cannot maximise a window";
  bool maximized = false;
  RunOnce(tmpl, [&](QtWindow& window) {
    maximized = window.widget()->isMaximized();
    window.widget()->showNormal();
    QTest::qWait(20);
    EXPECT_EQ(window.widget()->size(), normal);
  });
  EXPECT_TRUE(maximized);
}

struct StoredCase {
  const char* name;
  QByteArray stored;
  bool size_is_template;
  std::vector<int> widths;
};

TEST_F(RememberedLayout, WhatCannotBeUsedIsLeftOut) {
  const StoredCase cases[] = {
      {"damaged values", "[main]\nsize=banana\ncolumns_1005=90,wide\n", true, {90, 90}},
      {"smaller than the template",
       "[main]\nsize=@Size(10 10)\ncolumns_1005=0,90\n",
       true,
       {90, 90}},
      {"a width for every column or none", "[main]\ncolumns_1005=120\n", true, {90, 90}},
      {"usable", "[main]\ncolumns_1005=120, 140\n", true, {120, 140}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.stored);
    RunOnce(GrowingTemplate("main"), [&](QtWindow& window) {
      EXPECT_EQ(window.widget()->size() == window.widget()->minimumSize(), c.size_is_template);
      EXPECT_EQ(static_cast<ReportList*>(window.ControlWidget(id::kList))->ColumnWidths(),
                c.widths);
    });
  }
}

TEST_F(RememberedLayout, ASizeRememberedFromALargerScreenIsCutToThisOne) {
  WriteSettings("[main]\nsize=@Size(9000 7000)\n");
  RunOnce(GrowingTemplate("main"), [&](QtWindow& window) {
    const QSize screen = window.widget()->screen()->availableGeometry().size();
    EXPECT_EQ(window.widget()->size(), screen);
  });
}

}  // namespace
}  // namespace ardvix::platform::qt::testing
