// The operator's input on the Qt backend that only it has (the address field's parts, the
// list's header, the window menu). What both backends must do alike is written once, as
// rows (support/window_conformance.h), run here by qt_window_rows_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "gui_test_support.h"
#include "platform/qt/ip_address_field.h"
#include "platform/qt/report_list.h"

namespace ardvix::platform::qt::testing {
namespace {

using Log = std::vector<std::string>;

TEST(WindowInput, AddressFieldDisableCoversAllParts) {
  ShownWindow w;
  w.window->EnableControl(id::kAddress, false);
  auto* field = w.Control<IpAddressField>(id::kAddress);
  for (int i = 0; i < IpAddressField::kParts; ++i) EXPECT_FALSE(field->Part(i)->isEnabled()) << i;
}

// What the list holds is among the rows both backends run; here, what the view shows.
TEST(WindowInput, ListHeaderShowsTheColumnsAsGiven) {
  ShownWindow w;
  w.window->InsertColumn(id::kList, 0, "IP Address", 90);
  w.window->InsertColumn(id::kList, 1, " Gateway", 90);
  auto* list = w.Control<ReportList>(id::kList);
  EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral(" Gateway"));
  EXPECT_EQ(list->columnWidth(1), 90);
}

TEST(WindowInput, WindowMenuItemGivesItsSystemCommand) {
  ShownWindow w;
  ASSERT_TRUE(w.shown);
  w.window->AppendSystemMenuItem(16, "Zell 정보(&A)...");
  bool menu_seen = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menu_seen = true;
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QWidget* surface = w.window->widget();
  const QPoint background(surface->width() - 4, 4);
  QContextMenuEvent right_click(QContextMenuEvent::Mouse, background,
                                surface->mapToGlobal(background));
  QApplication::sendEvent(surface, &right_click);
  EXPECT_TRUE(menu_seen);
  EXPECT_EQ(w.events.log, Log{"syscommand 16"});
}

// Items that stand for hidden buttons: greyed out while their button is disabled, each
// chosen by its access key.
TEST(WindowInput, WindowMenuItemsFollowTheirButtonsAndTakeTheirAccessKeys) {
  ShownWindow w;
  ASSERT_TRUE(w.shown);
  w.window->AppendSystemMenuItems(
      {{1025, "&Video settings...", "", id::kChange}, {1054, "&Help", "", id::kHiddenButton}});
  w.window->AppendSystemMenuItem(16, "Zell 정보(&A)...");
  QWidget* surface = w.window->widget();
  const QPoint background(surface->width() - 4, 4);
  for (const bool change_enabled : {false, true}) {
    SCOPED_TRACE(change_enabled);
    w.window->EnableControl(id::kChange, change_enabled);
    w.events.log.clear();
    QStringList seen;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
          seen.append(action->text() + (action->isEnabled() ? "" : " (greyed)"));
        }
      }
      QTest::keyClick(menu, Qt::Key_V);
      if (QApplication::activePopupWidget() == menu) QTest::keyClick(menu, Qt::Key_H);
    });
    QContextMenuEvent right_click(QContextMenuEvent::Mouse, background,
                                  surface->mapToGlobal(background));
    QApplication::sendEvent(surface, &right_click);
    EXPECT_EQ(seen,
              (QStringList{change_enabled ? "&Video settings..." : "&Video settings... (greyed)",
                           "&Help", "Zell 정보(&A)..."}));
    EXPECT_EQ(w.events.log, Log{change_enabled ? "syscommand 1025" : "syscommand 1054"});
  }
}

}  // namespace
}  // namespace ardvix::platform::qt::testing
