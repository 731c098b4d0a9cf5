// Windows built from a template: each kind of control with its initial state, the names
// assistive tools read, the frame, and a font that can show the Korean texts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "gui_test_support.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/ip_address_field.h"
#include "platform/qt/report_list.h"

namespace ardvix::platform::qt::testing {
namespace {

// One row of the table below: a control id, the Qt class its widget must inherit, whether it is
// visible and enabled once the window is shown, and the accessible name assistive tools read from
// it.
struct ExpectedControl {
  int id;
  const char* widget_class;
  bool visible;
  bool enabled;
  const char* accessible_name;
};

// The table covers buttons, the list, the log box, the address field, edits, a radio button and a
// combo box. Where the expected name is "ctl_" plus the id (the list, the log and the combo box),
// it equals the object name and not a caption.
TEST(WindowBuild, EachControlHasItsKindStateAndName) {
  ShownWindow w;
  ASSERT_TRUE(w.shown);
  const ExpectedControl expected[] = {
      {id::kExit, "QPushButton", true, true, "Exit"},
      {id::kFind, "QPushButton", true, true, "IP Find"},
      {id::kHiddenButton, "QPushButton", false, true, "Brodcast Off"},
      {id::kChange, "QPushButton", true, false, "IP Change"},
      {id::kList, "ardvix::platform::qt::ReportList", true, true, "ctl_1005"},
      {id::kLog, "QPlainTextEdit", false, true, "ctl_1001"},
      {id::kAddress, "ardvix::platform::qt::IpAddressField", true, true, "IP Address"},
      {id::kPassword, "QLineEdit", true, true, "Password"},
      {id::kMac, "QLineEdit", true, true, "Mac Address"},
      {id::kStatic, "QRadioButton", true, true, "Static IP Address"},
      {id::kQuality, "QComboBox", true, true, "ctl_1048"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    // An id without a widget stops this row at once, so the checks below never dereference a null
    // widget.
    QWidget* widget = w.window->ControlWidget(e.id);
    ASSERT_NE(widget, nullptr);
    // inherits() also accepts subclasses, so the namespaced Qt classes match by their full
    // meta-object name; on failure the message prints the class actually built.
    EXPECT_TRUE(widget->inherits(e.widget_class)) << widget->metaObject()->className();
    EXPECT_EQ(widget->objectName(), QStringLiteral("ctl_%1").arg(e.id));
    EXPECT_EQ(widget->isVisible(), e.visible);
    // Visibility is asked twice, of the widget and through the window's own query, so the two
    // answers must agree.
    EXPECT_EQ(w.window->IsControlVisible(e.id), e.visible);
    EXPECT_EQ(w.window->IsControlEnabled(e.id), e.enabled);
    EXPECT_EQ(widget->accessibleName().toStdString(), e.accessible_name);
  }
}

TEST(WindowBuild, EditStylesShapeTheBoxes) {
  ShownWindow w;
  EXPECT_EQ(w.Control<QLineEdit>(id::kPassword)->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(w.Control<QLineEdit>(id::kMac)->alignment() & Qt::AlignHCenter);
  auto* log = w.Control<QPlainTextEdit>(id::kLog);
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->isReadOnly());
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// SetProgress keeps the value within 0..maximum and a negative maximum at 0. Traced: 12 of 10
// shows 10 of 10, -1 of 10 shows 0 of 10, and 0 of -5 shows 0 of 0.
TEST(WindowBuild, ProgressBarShowsValueOfMaximumKeptInRange) {
  DialogTemplate t = SampleTemplate();
  constexpr int kBar = 4000;
  // The sample template has no progress bar, so one is added under a free id before the window is
  // built.
  t.controls.push_back({kBar, ControlKind::kProgressBar, "", 7, 170, 200, 8});
  ShownWindow w(t);
  auto* bar = w.Control<QProgressBar>(kBar);
  ASSERT_NE(bar, nullptr);
  struct {
    int value, maximum, shown_value, shown_maximum;
  } cases[] = {{3, 10, 3, 10}, {12, 10, 10, 10}, {-1, 10, 0, 10}, {0, -5, 0, 0}};
  for (const auto& c : cases) {
    w.window->SetProgress(kBar, c.value, c.maximum);
    EXPECT_EQ(bar->value(), c.shown_value) << c.value << " of " << c.maximum;
    EXPECT_EQ(bar->maximum(), c.shown_maximum) << c.value << " of " << c.maximum;
  }
  w.window->SetProgress(id::kExit, 1, 2);  // not a bar: nothing happens
}

TEST(WindowBuild, IconControlShowsTheImageAtItsOwnSize) {
  ShownWindow w;
  const QLabel* icon = nullptr;
  // The icon is found as the last label that carries a pixmap, since the test does not know its
  // id.
  for (auto* label : w.window->widget()->findChildren<QLabel*>()) {
    if (!label->pixmap().isNull()) icon = label;
  }
  ASSERT_NE(icon, nullptr);
  // 32 by 32 is the image's own size, not a rectangle scaled from the template's units; the pixel
  // at (5, 5) must keep the image's colour.
  EXPECT_EQ(icon->size(), QSize(32, 32));
  EXPECT_EQ(icon->pixmap().toImage().pixel(5, 5), 0xff2060a0u);
}

TEST(WindowBuild, FrameIsFixedWithCaptionAndMinimiseButNoMaximise) {
  ShownWindow w;
  QWidget* frame = w.window->widget();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Sample"));
  // Equal minimum and maximum sizes mean the frame cannot be resized.
  EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
  EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
  // Every control lies inside the client area, so the layout was scaled as a whole.
  for (int id : {id::kExit, id::kList, id::kAddress, id::kQuality}) {
    EXPECT_TRUE(frame->rect().contains(w.window->ControlWidget(id)->geometry())) << id;
  }
}

TEST(DialogFont, MissingKoreanFamilyDrawsLatinWithAClearFaceAndHangulWithAKoreanOne) {
  // When the family is installed, no fallback is chosen and there is nothing to check.
  if (QFontDatabase::hasFamily(QStringLiteral("굴림"))) GTEST_SKIP() << "굴림 is installed";
  const QFont font = ChooseDialogFont("굴림", 9);
  // The Latin face comes first and the Korean fallback second, so QFontInfo resolves to the Latin
  // face while the test expects the font to report '다' as drawable.
  EXPECT_EQ(font.families(), (QStringList{QString::fromLatin1(kLatinFamily),
                                          QString::fromLatin1(kKoreanFallbackFamily)}));
  EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kLatinFamily));
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_TRUE(QFontMetrics(font).inFont(QChar(u'다')));
  // The stand-in keeps the layout the Korean face alone gave: same dialog base units.
  const DialogBaseUnits korean = BaseUnitsOf(QFont(QString::fromLatin1(kKoreanFallbackFamily), 9));
  const DialogBaseUnits chosen = BaseUnitsOf(font);
  EXPECT_EQ(chosen.avg_char_width, korean.avg_char_width);
  EXPECT_EQ(chosen.char_height, korean.char_height);
}

// Doubling the point size from 9 to 18 must give both larger base units, and a character is taller
// than it is wide on average.
TEST(DialogFont, BaseUnitsGrowWithTheFont) {
  const DialogBaseUnits small = BaseUnitsOf(ChooseDialogFont("굴림", 9));
  const DialogBaseUnits large = BaseUnitsOf(ChooseDialogFont("굴림", 18));
  EXPECT_GT(small.avg_char_width, 0);
  EXPECT_GT(small.char_height, small.avg_char_width);
  EXPECT_GT(large.avg_char_width, small.avg_char_width);
  EXPECT_GT(large.char_height, small.char_height);
}

}  // namespace
}  // namespace ardvix::platform::qt::testing
