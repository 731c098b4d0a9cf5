// The device list's view: rows reach it in batches, columns fit their widest texts, and
// its row menu and shortcut give commands for the right row.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>

#include "gui_test_support.h"
#include "platform/qt/report_list.h"

namespace ardvix::platform::qt::testing {
namespace {

using Log = std::vector<std::string>;

// Command ids given to row-menu items; the event log shows the chosen one, as "menu 1005 7 row 1".
constexpr int kOpen = 7;
constexpr int kCopy = 8;

void AddColumns(QtWindow& window) {
  window.InsertColumn(id::kList, 0, "IP Address", 90);
  window.InsertColumn(id::kList, 1, "MAC Address", 90);
}

// Row i has IP text "10.0.0.i" and the same MAC in every row.
void AppendRows(QtWindow& window, int count) {
  for (int i = 0; i < count; ++i) {
    window.AppendRow(id::kList, {"10.0.0." + std::to_string(i), "00:11:22:33:44:55"});
  }
}

// The view's model fills on later turns of the event loop, so this waits up to 2000 ms for its row
// count to reach `rows`.
bool ViewShows(const ReportList* list, int rows) {
  return QTest::qWaitFor([&] { return list->model()->rowCount() == rows; }, 2000);
}

TEST(ReportList, RowsAppendedBetweenTwoTurnsOfTheLoopReachTheViewInOneInsertion) {
  ShownWindow w;
  AddColumns(*w.window);
  auto* list = w.Control<ReportList>(id::kList);
  QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);

  AppendRows(*w.window, 1000);
  // The program sees every row at once; the view only after the loop has turned.
  EXPECT_EQ(w.window->RowCount(id::kList), 1000);
  EXPECT_EQ(w.window->CellText(id::kList, 999, 0), "10.0.0.999");
  // Nothing has reached the view yet, because no turn of the loop has happened since the appends.
  EXPECT_EQ(list->model()->rowCount(), 0);
  ASSERT_TRUE(ViewShows(list, 1000));
  // All 1000 rows arrive as a single rowsInserted signal.
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(list->model()->index(999, 0).data().toString(), QStringLiteral("10.0.0.999"));
}

TEST(ReportList, ACellReplacedInPlaceReachesTheViewAndOutOfRangeIsIgnored) {
  ShownWindow w;
  AddColumns(*w.window);
  auto* list = w.Control<ReportList>(id::kList);
  AppendRows(*w.window, 2);
  ASSERT_TRUE(ViewShows(list, 2));
  QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
  w.window->SetCellText(id::kList, 1, 1, "Changed");
  // A change to a row the view already shows is signalled at once, as one dataChanged.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(list->model()->index(1, 1).data().toString(), QStringLiteral("Changed"));
  EXPECT_EQ(w.window->CellText(id::kList, 1, 1), "Changed");
  // A row the view has not been shown yet holds the new text when it arrives.
  AppendRows(*w.window, 1);
  // Row 2 is not yet in the view, and the pending row picks up the new text.
  w.window->SetCellText(id::kList, 2, 0, "10.9.9.9");
  ASSERT_TRUE(ViewShows(list, 3));
  EXPECT_EQ(list->model()->index(2, 0).data().toString(), QStringLiteral("10.9.9.9"));
  // Row 3 is past the end, row -1 and column -1 are negative, and column 2 is past the two
  // columns; none of them change anything.
  for (const auto& [row, column] : {std::pair{3, 0}, {-1, 0}, {0, 2}, {0, -1}}) {
    w.window->SetCellText(id::kList, row, column, "x");
  }
  EXPECT_EQ(w.window->RowCount(id::kList), 3);
  EXPECT_EQ(w.window->CellText(id::kList, 0, 0), "10.0.0.0");
}

TEST(ReportList, RowsDeletedBeforeTheViewSawThemNeverReachIt) {
  ShownWindow w;
  AddColumns(*w.window);
  auto* list = w.Control<ReportList>(id::kList);
  QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
  AppendRows(*w.window, 5);
  w.window->DeleteAllRows(id::kList);
  AppendRows(*w.window, 2);
  ASSERT_TRUE(ViewShows(list, 2));
  // Gives a batch queued for the five deleted rows time to arrive, if one was still pending.
  QTest::qWait(50);  // a stale batch would arrive within a frame
  EXPECT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(w.window->RowCount(id::kList), 2);
  ASSERT_EQ(inserted.count(), 1);
  // The second and third signal arguments are the first and last inserted rows: rows 0 and 1 in
  // one insertion.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
}

TEST(ReportList, ColumnIsWidenedToShowItsSampleWholeButNeverNarrowed) {
  ShownWindow w;
  AddColumns(*w.window);
  w.window->InsertColumn(id::kList, 2, "WebPort", 300);
  auto* list = w.Control<ReportList>(id::kList);
  const QString mac = QStringLiteral("DD:DD:DD:DD:DD:DD");
  w.window->WidenColumnFor(id::kList, 1, mac.toStdString());
  w.window->WidenColumnFor(id::kList, 2, "80");
  // Column 1 grows to at least the MAC's text width plus 4; column 2 stays at 300, since "80"
  // needs less.
  EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(mac) + 4);
  EXPECT_EQ(list->columnWidth(2), 300);

  // A MAC address fits between the margins the item delegate keeps on either side.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  EXPECT_LE(list->fontMetrics().horizontalAdvance(QStringLiteral("0A:1B:2C:3D:4E:5F")),
            list->columnWidth(1) - 2 * margin);
}

// Sends a right click's context menu event at a point of the list's viewport, and runs
// `in_menu` with the popup that opens (or null when none does) while it is open.
void RightClick(ReportList* list, QPoint at, const std::function<void(QMenu*)>& in_menu) {
  bool ran = false;
  // The context menu runs its own loop inside sendEvent, so this timer fires while the popup is
  // open and hands it to `in_menu`.
  QTimer::singleShot(50, [&] {
    ran = true;
    in_menu(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  // `ran` may already be set when sendEvent returns; otherwise this waits up to 2000 ms for the
  // timer.
  EXPECT_TRUE(ran || QTest::qWaitFor([&] { return ran; }, 2000));
}

// Each item becomes "text|shortcut" with separators skipped; a null menu gives an empty list.
QStringList Texts(const QMenu* menu) {
  QStringList texts;
  if (!menu) return texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      texts.append(action->text() + QLatin1Char('|') + action->shortcut().toString());
    }
  }
  return texts;
}

struct MenuCase {
  const char* name;
  bool on_row;
  std::function<void(QtWindow&, QMenu*)> in_menu;
  QStringList menu;
  Log events;
};

TEST(ReportList, RightClickOnARowOpensItsMenuAndElsewhereTheWindowsMenu) {
  const MenuCase cases[] = {
      {"item chosen by its access key",
       true,
       [](QtWindow&, QMenu* menu) { QTest::keyClick(menu, Qt::Key_W); },
       {"Open &web page|", "&Copy|Ctrl+C"},
       {"menu 1005 7 row 1"}},
      {"menu closed without a choice",
       true,
       [](QtWindow&, QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); },
       {"Open &web page|", "&Copy|Ctrl+C"},
       {}},
      {"list emptied while the menu is open",
       true,
       [](QtWindow& window, QMenu* menu) {
         // The rows are deleted while the menu is open, so the item chosen afterwards logs no
         // event.
         window.DeleteAllRows(id::kList);
         QTest::keyClick(menu, Qt::Key_W);
       },
       {"Open &web page|", "&Copy|Ctrl+C"},
       {}},
      {"empty area: the window's own menu",
       false,
       [](QtWindow&, QMenu* menu) {
         // Down then Return chooses the window menu's only item, logged as syscommand 16.
         QTest::keyClick(menu, Qt::Key_Down);
         QTest::keyClick(menu, Qt::Key_Return);
       },
       {"About|"},
       {"syscommand 16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShownWindow w;
    ASSERT_TRUE(w.shown);
    w.window->AppendSystemMenuItem(16, "About");
    AddColumns(*w.window);
    w.window->SetListRowMenu(id::kList,
                             {{kOpen, "Open &web page", ""}, {kCopy, "&Copy", "Ctrl+C"}});
    AppendRows(*w.window, 2);
    auto* list = w.Control<ReportList>(id::kList);
    // Rows must be in the view before a right click can find row 1's rectangle.
    ASSERT_TRUE(ViewShows(list, 2));
    const QPoint at = c.on_row ? list->visualRect(list->model()->index(1, 1)).center()
                               : QPoint(10, list->viewport()->height() - 3);
    QStringList seen;
    RightClick(list, at, [&](QMenu* menu) {
      seen = Texts(menu);
      if (menu) c.in_menu(*w.window, menu);
    });
    EXPECT_EQ(seen, c.menu);
    EXPECT_EQ(w.events.log, c.events);
  }
}

// A separator, and an item that follows a (hidden) button: greyed out while it is disabled.
TEST(ReportList, RowMenuItemsFollowTheirButtonsAfterASeparator) {
  ShownWindow w;
  ASSERT_TRUE(w.shown);
  AddColumns(*w.window);
  // An empty entry makes a separator; the third item follows id::kChange's enabled state, and the
  // fourth follows a hidden button.
  w.window->SetListRowMenu(id::kList, {{kOpen, "Open &web page", ""},
                                       {},
                                       {1025, "&Video settings...", "", id::kChange},
                                       {1054, "&Help", "", id::kHiddenButton}});
  AppendRows(*w.window, 2);
  auto* list = w.Control<ReportList>(id::kList);
  ASSERT_TRUE(ViewShows(list, 2));
  const QPoint at = list->visualRect(list->model()->index(1, 1)).center();
  for (const bool change_enabled : {false, true}) {
    SCOPED_TRACE(change_enabled);
    w.window->EnableControl(id::kChange, change_enabled);
    w.events.log.clear();
    std::vector<std::pair<bool, bool>> separator_and_enabled;
    RightClick(list, at, [&](QMenu* menu) {
      if (!menu) return;
      for (const QAction* action : menu->actions()) {
        separator_and_enabled.emplace_back(action->isSeparator(), action->isEnabled());
      }
      QTest::keyClick(menu, Qt::Key_V);
      // A disabled item ignores its access key, so the menu is still open and is closed with
      // Escape.
      if (QApplication::activePopupWidget() == menu) QTest::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_EQ(separator_and_enabled,
              (std::vector<std::pair<bool, bool>>{
                  {false, true}, {true, true}, {false, change_enabled}, {false, true}}));
    // An event is logged only when the item is enabled and V can choose it.
    EXPECT_EQ(w.events.log, change_enabled ? Log{"menu 1005 1025 row 1"} : Log{});
  }
}

TEST(ReportList, ShortcutInTheListGivesTheCommandForTheCurrentRowAndSelectionIsReadable) {
  ShownWindow w;
  ASSERT_TRUE(w.shown);
  AddColumns(*w.window);
  w.window->SetListRowMenu(id::kList, {{kOpen, "Open &web page", ""}, {kCopy, "&Copy", "Ctrl+C"}});
  AppendRows(*w.window, 3);
  auto* list = w.Control<ReportList>(id::kList);
  ASSERT_TRUE(ViewShows(list, 3));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(2, 0)).center());
  // Ctrl+click adds row 0 to the selection and makes it the current row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualRect(list->model()->index(0, 0)).center());
  // Selected rows come back in ascending order, not in the order they were clicked.
  EXPECT_EQ(w.window->SelectedRows(id::kList), (std::vector<int>{0, 2}));
  w.events.log.clear();
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  // The shortcut acts on the current row, row 0, not on every selected row.
  EXPECT_EQ(w.events.log, (Log{"menu 1005 8 row 0"}));
}

}  // namespace
}  // namespace ardvix::platform::qt::testing
