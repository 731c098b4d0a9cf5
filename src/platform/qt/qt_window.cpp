/*
 * Builds a window from a DialogTemplate and carries it through one modal run. The constructor
 * creates the surface and one widget per template control, sized from dialog units in the
 * template's font, and wires the surface's and the controls' signals to the WindowEvents the owner
 * supplied. The per-control calls find a control by its template id in controls_, and do nothing
 * or return an empty value when the id is unknown, is -1, or the surface is gone. RunModal calls
 * OnInitDialog, restores the remembered layout, shows the window and runs a nested event loop
 * until EndDialog; it then calls OnDestroy and Destroy, which saves the layout before deleting the
 * widgets. Most changes made by code run with signals blocked or with setting_focus_ set, so that
 * only the operator's actions reach the events.
 */
#include "platform/qt/qt_window.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

#include "platform/dialog_geometry.h"
#include "platform/dialog_rules.h"
#include "platform/qt/control_factory.h"
#include "platform/qt/crlf_text.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/icon_pixmap.h"
#include "platform/qt/ip_address_field.h"
#include "platform/qt/length_validator.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/window_memory.h"
#include "platform/text_limit.h"

namespace ardvix::platform::qt {

namespace {

// Windows runs a timer no faster than every 10 ms; a zero period would spin the loop.
constexpr int kMinTimerPeriodMs = 10;
// The limit an edit returns to when SetTextLimit gets zero or less. It is also the edit's raw
// limit under a LengthValidator, which then does the real counting.
constexpr int kDefaultTextLimit = 32767;

// CustomizeWindowHint turns off Qt's default decorations, so only the hints listed here appear: a
// fixed window gets no maximize button, and a window without minimize_box gets no minimize button.
// shown_on_taskbar picks a top-level Qt::Window instead of a Qt::Dialog.
Qt::WindowFlags FlagsFor(const DialogTemplate& tmpl) {
  Qt::WindowFlags flags = tmpl.shown_on_taskbar ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
  if (tmpl.minimize_box) flags |= Qt::WindowMinimizeButtonHint;
  if (tmpl.resizable) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// Controls whose own text is not a label. They take their accessible name from a static text
// placed just before them in the template.
bool TakesLabelName(ControlKind kind) {
  return kind == ControlKind::kEdit || kind == ControlKind::kIpAddress ||
         kind == ControlKind::kListView || kind == ControlKind::kDropDownList;
}

// Tab focus is judged on the focus proxy when there is one, since a composite widget passes its
// focus on. Visibility is judged relative to the window, so the test also holds before the window
// is first shown.
bool CanTakeTabFocus(const QWidget* widget, const QWidget* window) {
  const QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
  return widget->isVisibleTo(window) && widget->isEnabled() &&
         (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

QtWindow::QtWindow(const DialogTemplate& tmpl, WindowEvents& events, QWidget* parent)
    : template_(tmpl), events_(events) {
  surface_ = new DialogSurface(parent, FlagsFor(tmpl));
  surface_->setWindowTitle(QString::fromStdString(tmpl.caption));
  const QFont font = ChooseDialogFont(tmpl.font_name, tmpl.font_points);
  surface_->setFont(font);
  const DialogBaseUnits base = BaseUnitsOf(font);
  const PixelRect client = DialogUnitsToPixels(base, 0, 0, tmpl.cx, tmpl.cy);
  // The size the template's control rectangles were made for. LayOut places every control relative
  // to it.
  base_size_ = QSize(client.width, client.height);
  if (tmpl.resizable) {
    // Never smaller than the template: the layout is made for at least that much room.
    surface_->setMinimumSize(base_size_);
    surface_->resize(base_size_);
  } else {
    surface_->setFixedSize(base_size_);
  }

  surface_->on_enter = [this] { OnEnter(); };
  // Cancel arrives as the command kIdCancel, just as a button with that id would send it.
  surface_->on_cancel = [this] { events_.OnCommand(kIdCancel); };
  surface_->on_menu_command = [this](int command) { events_.OnSysCommand(command); };
  // Lists and menu items whose entry follows a control ask through this whether that control is
  // enabled.
  surface_->control_enabled = [this](int follows) { return IsControlEnabled(follows); };
  BuildControls(base);
  // Set after BuildControls, since LayOut walks controls_.
  if (tmpl.resizable) surface_->on_resize = [this] { LayOut(); };

  // Focus changes are watched application-wide and filtered to this window's controls in
  // OnFocusChanged. The connection's context is the surface, and Destroy also disconnects it.
  focus_connection_ =
      QObject::connect(qApp, &QApplication::focusChanged, surface_.data(),
                       [this](QWidget* from, QWidget* to) { OnFocusChanged(from, to); });

  // The wake may come from any thread while the window is being torn down, so it posts to
  // the application object, which outlives every window, and reaches the queue through a
  // weak pointer: a drain that arrives after the window is gone finds nothing to run.
  auto self = std::make_shared<std::weak_ptr<NotificationQueue>>();
  // Captured by value: the wake needs no QtWindow, only the application object and the weak
  // pointer.
  QCoreApplication* app = QCoreApplication::instance();
  queue_ = std::make_shared<NotificationQueue>(
      [this](const Notification& n) { events_.OnNotification(n); },
      [self, app] {
        // Without an application object, no drain is posted.
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [self] {
              // The shared pointer taken here keeps the queue alive for the length of the drain.
              if (auto queue = self->lock()) queue->Drain();
            },
            Qt::QueuedConnection);
      });
  *self = queue_;
}

// Destroy returns at once when it has already run, so a window ended through RunModal is not torn
// down twice.
QtWindow::~QtWindow() { Destroy(); }

void QtWindow::BuildControls(const DialogBaseUnits& base) {
  // Reserved so that the vector does not reallocate while it is filled. Signals are connected only
  // in the second pass, after controls_ is complete, because their callbacks look controls up
  // through Find.
  controls_.reserve(template_.controls.size());
  for (const ControlTemplate& item : template_.controls) {
    Control control;
    control.id = item.id;
    control.kind = item.kind;
    control.style = item.style;
    control.widget = CreateControlWidget(item, base, surface_.data());
    // LayOut always places a control from this template-sized rectangle, not from the current
    // geometry, so repeated resizes do not add up.
    control.base_rect = control.widget->geometry();
    // The text of a multi-line edit is kept in crlf_text in the form it was given, and GetText
    // returns that form. The widget shows it converted.
    if (IsMultiLineEdit(item)) control.crlf_text = item.text;
    controls_.push_back(std::move(control));
  }
  for (size_t i = 0; i < controls_.size(); ++i) {
    const QString name = AccessibleNameOf(i);
    // An address field has several parts, so it gets the one name through its own method instead
    // of a single setAccessibleName call.
    if (auto* field = qobject_cast<IpAddressField*>(controls_[i].widget)) {
      field->SetAccessibleNames(name);
    } else {
      controls_[i].widget->setAccessibleName(name);
    }
    ConnectControl(controls_[i]);
  }
}

// For example, a static text "&Name:" followed by an edit gives the edit the name "Name:". An edit
// that is first in the template, or follows a control that is not a static text, gets "ctl_7" if
// its id is 7. With id -1 the name stays empty.
QString QtWindow::AccessibleNameOf(size_t index) const {
  const ControlTemplate& item = template_.controls[index];
  QString name;
  if (TakesLabelName(item.kind)) {
    if (index > 0) {
      const ControlTemplate& before = template_.controls[index - 1];
      if (before.kind == ControlKind::kStaticText) name = QString::fromStdString(before.text);
    }
  } else {
    name = QString::fromStdString(item.text);
  }
  // Every '&' is removed, mnemonic markers included.
  name.remove(QChar(u'&'));
  name = name.trimmed();
  if (name.isEmpty() && item.id != -1) name = QStringLiteral("ctl_%1").arg(item.id);
  return name;
}

// Only the kinds that report to the events are connected. The address field, static text, icon and
// progress bar send nothing.
void QtWindow::ConnectControl(Control& control) {
  const int id = control.id;
  QWidget* widget = control.widget;
  switch (control.kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
      // The widget is the connection's context, so the connection ends when the widget is deleted.
      QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, widget,
                       [this, id] { events_.OnCommand(id); });
      break;
    case ControlKind::kRadioButton:
      // Radio buttons go through OnRadioClicked, which unchecks the rest of the group before the
      // command is sent.
      QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, widget,
                       [this, id] { OnRadioClicked(id); });
      break;
    case ControlKind::kEdit:
      // Only a multi-line edit, a QPlainTextEdit, is watched. A single-line edit is read from the
      // widget when it is asked for.
      if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        // What the operator types replaces the stored text; code sets it with signals blocked.
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [this, id, box] {
          // The control is looked up by id at each change, so the connection holds no pointer into
          // controls_.
          if (Control* c = Find(id)) c->crlf_text = CrLfTextOf(box->toPlainText());
        });
      }
      break;
    case ControlKind::kListView: {
      auto* list = static_cast<ReportList*>(widget);
      list->on_click = [this, id] { events_.OnListClick(id); };
      list->on_double_click = [this, id](int row) { events_.OnListDoubleClick(id, row); };
      list->on_menu_command = [this, id](int command, int row) {
        events_.OnListMenuCommand(id, command, row);
      };
      list->control_enabled = [this](int follows) { return IsControlEnabled(follows); };
      break;
    }
    case ControlKind::kDropDownList:
      QObject::connect(static_cast<QComboBox*>(widget), &QComboBox::currentIndexChanged, widget,
                       [this, id](int index) { events_.OnSelectionChange(id, index); });
      break;
    case ControlKind::kIpAddress:
    case ControlKind::kStaticText:
    case ControlKind::kIcon:
    case ControlKind::kProgressBar:
      break;
  }
}

// A linear search in template order; with duplicate ids, the first control wins. After Destroy the
// result is null, since surface_ is then null.
QtWindow::Control* QtWindow::Find(int id) {
  if (!surface_ || id == -1) return nullptr;
  for (Control& control : controls_) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// The const form reuses the non-const search and hands the result back only as a const pointer.
const QtWindow::Control* QtWindow::Find(int id) const {
  return const_cast<QtWindow*>(this)->Find(id);
}

QWidget* QtWindow::ControlWidget(int id) const {
  const Control* control = Find(id);
  return control ? control->widget : nullptr;
}

// Walks from the widget up through its parents to the surface. A part inside a composite control,
// such as one box of an address field, therefore maps to that control's id. A widget under no
// control gives -1.
int QtWindow::ControlIdOf(const QWidget* widget) const {
  if (!surface_) return -1;
  for (; widget && widget != surface_; widget = widget->parentWidget()) {
    for (const Control& control : controls_) {
      if (control.widget == widget) return control.id;
    }
  }
  return -1;
}

// --- Modal run ---

int QtWindow::RunModal() {
  // A window that is already torn down returns its last result without calling any event.
  if (destroyed_ || !surface_) return result_;
  events_.OnInitDialog();
  // OnInitDialog may already have called EndDialog. The window is then never shown, and the run
  // goes straight to OnDestroy.
  if (!ended_ && surface_) {
    // Focus set by OnInitDialog is kept. Otherwise the first control in template order that can
    // take Tab focus gets it.
    if (!surface_->focusWidget()) GiveInitialFocus();
    surface_->setWindowModality(Qt::ApplicationModal);
    // Restored before the show, so the remembered size and maximized state apply from the first
    // frame.
    RestoreLayout();
    if (start_maximized_) {
      surface_->showMaximized();
    } else {
      surface_->show();
    }
    surface_->raise();
    surface_->activateWindow();
    QEventLoop loop;
    // loop_ is set only while the loop runs, so an EndDialog call outside the run only records the
    // result.
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  events_.OnDestroy();
  Destroy();
  return result_;
}

// Does not close the window. It records the result and leaves the loop, and RunModal then destroys
// the window.
void QtWindow::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (loop_) loop_->exit(0);
}

void QtWindow::GiveInitialFocus() {
  for (const Control& control : controls_) {
    if (CanTakeTabFocus(control.widget, surface_)) {
      MoveFocusFromCode(control.widget);
      return;
    }
  }
}

// The layout is saved while the surface and its lists still exist. The queue is closed and the
// focus connection cut before the widgets are deleted.
void QtWindow::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  SaveLayout();
  queue_->Close();
  QObject::disconnect(focus_connection_);
  if (surface_) {
    for (auto& [id, timer] : timers_) timer->stop();
  }
  timers_.clear();  // the timers are children of the surface and go with it
  controls_.clear();
  delete surface_.data();  // a null QPointer when a parent window already took it down
}

// --- Size ---

void QtWindow::LayOut() {
  // Each control is placed by PlaceControl from its template rectangle and style, the template
  // size and the current client size. setGeometry is skipped when the rectangle is unchanged.
  if (!surface_) return;
  for (const Control& control : controls_) {
    const QRect& base = control.base_rect;
    const ControlBox box = PlaceControl({base.x(), base.y(), base.width(), base.height()},
                                        control.style, base_size_.width(), base_size_.height(),
                                        surface_->width(), surface_->height());
    const QRect rect(box.left, box.top, box.width, box.height);
    if (rect != control.widget->geometry()) control.widget->setGeometry(rect);
  }
}

// Null for an unknown id, or for a control that is not a list.
ReportList* QtWindow::ListOf(int id) const {
  const Control* control = Find(id);
  return control ? qobject_cast<ReportList*>(control->widget) : nullptr;
}

void QtWindow::RestoreLayout() {
  // Runs at most once, and only for a resizable window with a settings name. SaveLayout requires
  // restored_, so a window that never restored never saves.
  if (!template_.resizable || template_.settings_name.empty() || restored_) return;
  restored_ = true;
  std::map<int, size_t> list_columns;
  for (const Control& control : controls_) {
    if (auto* list = qobject_cast<ReportList*>(control.widget)) {
      list_columns[control.id] = list->ColumnCount();
    }
  }
  const RememberedLayout layout =
      LoadWindowLayout(QString::fromStdString(template_.settings_name), list_columns);
  if (layout.client) {
    // A size remembered from a larger screen is cut to this one. Qt's sizes are already in
    // device-independent pixels, the 96-DPI unit of what is remembered.
    Extent available{kLargestSide, kLargestSide};
    if (const QScreen* screen = surface_->screen()) {
      const QSize room = screen->availableGeometry().size();
      available = {room.width(), room.height()};
    }
    // The remembered size at kLayoutDpi is fitted using the template size and the screen's free
    // room.
    const Extent size = FitClientSize(*layout.client, kLayoutDpi,
                                      {base_size_.width(), base_size_.height()}, available);
    surface_->resize(size.width, size.height);
  }
  // Only recorded here; RunModal shows the window maximized by it.
  start_maximized_ = layout.maximized;
  for (const auto& [id, widths] : layout.column_widths) {
    if (ReportList* list = ListOf(id)) list->SetColumnWidths(widths);
  }
}

void QtWindow::SaveLayout() {
  if (!restored_ || !surface_) return;
  RememberedLayout layout;
  layout.maximized = surface_->isMaximized();
  // A maximized window saves its normal size, so the size it had before maximizing is remembered.
  const QSize size = layout.maximized ? surface_->normalGeometry().size() : surface_->size();
  layout.client = PlausibleExtent(size.width(), size.height());
  for (const Control& control : controls_) {
    if (auto* list = qobject_cast<ReportList*>(control.widget)) {
      std::vector<int> widths;
      for (const int width : list->ColumnWidths()) {
        // Each width is clamped into kMinColumnWidth..kMaxColumnWidth before it is saved, so a
        // column dragged to zero width or an extreme width is not remembered as such.
        widths.push_back(std::clamp(width, kMinColumnWidth, kMaxColumnWidth));
      }
      layout.column_widths[control.id] = std::move(widths);
    }
  }
  SaveWindowLayout(QString::fromStdString(template_.settings_name), layout);
}

// --- Events from the surface and the controls ---

void QtWindow::OnEnter() {
  const int id = DefaultButtonId(template_.controls);
  // A default button that the operator cannot press is not pressed by Enter either.
  if (const Control* target = Find(id)) {
    if (!target->widget->isEnabled() || target->widget->isHidden()) return;
  }
  events_.OnCommand(id);
}

void QtWindow::OnRadioClicked(int id) {
  const Control* clicked = Find(id);
  if (!clicked) return;
  // The control's index is also its template index, because controls_ was built with one entry per
  // template control, in order.
  const size_t at = static_cast<size_t>(clicked - controls_.data());
  for (const size_t member : RadioGroupMembers(template_.controls, at)) {
    if (member == at) continue;
    auto* button = static_cast<QAbstractButton*>(controls_[member].widget);
    // Blocked so that unchecking another button sends no toggled signal of its own; only the
    // clicked button's command is sent.
    QSignalBlocker block(button);
    button->setChecked(false);
  }
  events_.OnCommand(id);
}

void QtWindow::OnFocusChanged(QWidget* old_widget, QWidget* new_widget) {
  const int gained = ControlIdOf(new_widget);
  // A focus change made by code through MoveFocusFromCode, or one into a widget that is not a
  // control, raises nothing.
  if (gained == -1 || setting_focus_) return;
  const int previous = ControlIdOf(old_widget);
  if (previous == gained) return;  // moving between the parts of one address field
  events_.OnFocusGained(gained, previous);
}

// --- Controls ---

void QtWindow::ShowControl(int id, bool show) {
  Control* control = Find(id);
  if (!control) return;
  control->widget->setVisible(show);
  // A box that was given text while hidden on purpose holds it only in crlf_text. The text goes
  // into the widget, scrolled to the end, when the box is shown.
  if (show && control->display_stale) RefreshMultiLineBox(*control);
}

void QtWindow::RefreshMultiLineBox(Control& control) {
  auto* box = qobject_cast<QPlainTextEdit*>(control.widget);
  if (!box) return;
  control.display_stale = false;
  {
    QSignalBlocker block(box);
    // Blocked so that filling the display does not run the textChanged handler, which would
    // overwrite crlf_text with the converted display text.
    box->setPlainText(DisplayedLines(control.crlf_text));
  }
  ScrollToEnd(control.id);
}

bool QtWindow::IsControlVisible(int id) const {
  const Control* control = Find(id);
  return control && !control->widget->isHidden();
}

void QtWindow::EnableControl(int id, bool enable) {
  if (Control* control = Find(id)) control->widget->setEnabled(enable);
}

bool QtWindow::IsControlEnabled(int id) const {
  const Control* control = Find(id);
  return control && control->widget->isEnabled();
}

void QtWindow::SetText(int id, const std::string& utf8) {
  Control* control = Find(id);
  if (!control) return;
  QWidget* widget = control->widget;
  // Blocked so that text set by code raises no change events. For a multi-line box, this also
  // stops textChanged from overwriting crlf_text.
  QSignalBlocker block(widget);
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
    control->crlf_text = utf8;
    // Only a box hidden on purpose: before the window is first shown every child counts as
    // hidden, and those are shown with the window, not through ShowControl.
    control->display_stale = box->isHidden() && box->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!control->display_stale) box->setPlainText(DisplayedLines(utf8));
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Neither a validator nor the edit's own limit cuts a text set by code as typing would
    // (setText cuts to the limit's units even inside a character): it is cut here.
    const auto* limit = dynamic_cast<const LengthValidator*>(edit->validator());
    const QString text = QString::fromStdString(utf8);
    edit->setText(limit ? limit->Cut(text)
                        : QString::fromStdString(platform::CutToUnits(utf8, edit->maxLength())));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(QString::fromStdString(utf8));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A label of any other kind, such as an icon, keeps its content.
    if (control->kind == ControlKind::kStaticText) label->setText(DisplayedLines(utf8));
  }
}

std::string QtWindow::GetText(int id) const {
  const Control* control = Find(id);
  if (!control) return {};
  QWidget* widget = control->widget;
  // Returns the stored text, not the display: the form the owner set, or the typed text as
  // converted by CrLfTextOf.
  if (qobject_cast<QPlainTextEdit*>(widget)) return control->crlf_text;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  if (auto* field = qobject_cast<IpAddressField*>(widget)) {
    const IpAddressParts parts = field->Address();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(parts.part[0])
        .arg(parts.part[1])
        .arg(parts.part[2])
        .arg(parts.part[3])
        .toStdString();
  }
  // A label's text is converted with CrLfTextOf, as typed multi-line text is.
  if (auto* label = qobject_cast<QLabel*>(widget)) return CrLfTextOf(label->text());
  return {};
}

// Returns an edit to a plain character limit. Any LengthValidator set earlier is removed and
// deleted, and a max_chars of zero or less means kDefaultTextLimit.
void QtWindow::SetTextLimit(int id, int max_chars) {
  Control* control = Find(id);
  if (!control) return;
  if (auto* edit = qobject_cast<QLineEdit*>(control->widget)) {
    QSignalBlocker block(edit);
    if (const auto* length = dynamic_cast<const LengthValidator*>(edit->validator())) {
      edit->setValidator(nullptr);
      // The validator was created with the edit as its parent; deleting it here frees it at once
      // instead of with the edit.
      delete length;
    }
    edit->setMaxLength(max_chars > 0 ? max_chars : kDefaultTextLimit);
  }
}

void QtWindow::SetTextLengthLimit(int id, int max, TextLength length) {
  Control* control = Find(id);
  if (!control) return;
  auto* edit = qobject_cast<QLineEdit*>(control->widget);
  if (!edit) return;
  // An edit with a validator of its own (upper case) keeps it and takes no length limit.
  const QValidator* current = edit->validator();
  if (current && !dynamic_cast<const LengthValidator*>(current)) return;
  QSignalBlocker block(edit);
  edit->setValidator(nullptr);
  // Here current is either null or a LengthValidator, and deleting null does nothing.
  delete current;
  auto* validator = new LengthValidator(max, std::move(length), edit);
  // The edit's own UTF-16 limit goes back to the default, which leaves the counting to the
  // validator.
  edit->setMaxLength(kDefaultTextLimit);
  edit->setValidator(validator);
  // The text already in the edit is cut to fit, since the validator only sees later edits.
  edit->setText(validator->Cut(edit->text()));
}

void QtWindow::SetCheck(int id, bool checked) {
  Control* control = Find(id);
  if (!control) return;
  if (auto* button = qobject_cast<QAbstractButton*>(control->widget)) {
    // A button that is not checkable, such as a push button, keeps its state.
    if (!button->isCheckable()) return;
    QSignalBlocker block(button);
    button->setChecked(checked);
  }
}

bool QtWindow::GetCheck(int id) const {
  const Control* control = Find(id);
  if (!control) return false;
  const auto* button = qobject_cast<const QAbstractButton*>(control->widget);
  return button && button->isChecked();
}

void QtWindow::SetFocus(int id) {
  if (Control* control = Find(id)) MoveFocusFromCode(control->widget);
}

void QtWindow::MoveFocusFromCode(QWidget* widget) {
  // A focus change made by code is not the operator's: no OnFocusGained for it.
  const bool was_setting = setting_focus_;
  setting_focus_ = true;
  // setFocus can emit focusChanged immediately, while setting_focus_ is still true. The earlier
  // value is restored afterwards, so nested calls keep working.
  widget->setFocus(Qt::OtherFocusReason);
  setting_focus_ = was_setting;
}

int QtWindow::FocusedControl() const {
  return surface_ ? ControlIdOf(surface_->focusWidget()) : -1;
}

int QtWindow::LineCount(int id) const {
  const Control* control = Find(id);
  // Only edits have lines. A single-line edit counts as one line, a multi-line edit counts the
  // lines of its stored text, and every other kind gives 0.
  if (!control || control->kind != ControlKind::kEdit) return 0;
  if (!qobject_cast<QPlainTextEdit*>(control->widget)) return 1;
  return CrLfLineCount(control->crlf_text);
}

void QtWindow::ScrollToEnd(int id) {
  Control* control = Find(id);
  if (!control) return;
  if (auto* box = qobject_cast<QPlainTextEdit*>(control->widget)) {
    if (control->display_stale) return;  // scrolled when it is shown
    QSignalBlocker block(box);
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  }
}

// --- List view ---

void QtWindow::InsertColumn(int list_id, int column, const std::string& header, int width_px) {
  Control* control = Find(list_id);
  if (!control) return;
  if (auto* list = qobject_cast<ReportList*>(control->widget)) {
    list->InsertColumn(column, QString::fromStdString(header), width_px);
  }
}

void QtWindow::SetListFullRowSelect(int list_id, bool full_row_select, bool grid_lines) {
  Control* control = Find(list_id);
  if (!control) return;
  if (auto* list = qobject_cast<ReportList*>(control->widget)) {
    list->SetFullRowSelect(full_row_select, grid_lines);
  }
}

int QtWindow::RowCount(int list_id) const {
  const Control* control = Find(list_id);
  const auto* list = control ? qobject_cast<const ReportList*>(control->widget) : nullptr;
  return list ? list->RowCount() : 0;
}

int QtWindow::AppendRow(int list_id, const std::vector<std::string>& cells) {
  Control* control = Find(list_id);
  auto* list = control ? qobject_cast<ReportList*>(control->widget) : nullptr;
  // -1 when the id is not a list.
  return list ? list->AppendRow(cells) : -1;
}

std::string QtWindow::CellText(int list_id, int row, int column) const {
  const Control* control = Find(list_id);
  const auto* list = control ? qobject_cast<const ReportList*>(control->widget) : nullptr;
  return list ? list->CellText(row, column) : std::string();
}

void QtWindow::DeleteAllRows(int list_id) {
  Control* control = Find(list_id);
  if (!control) return;
  if (auto* list = qobject_cast<ReportList*>(control->widget)) list->DeleteAllRows();
}

void QtWindow::WidenColumnFor(int list_id, int column, const std::string& sample) {
  if (ReportList* list = ListOf(list_id)) {
    list->WidenColumnFor(column, QString::fromStdString(sample));
  }
}

void QtWindow::SetCellText(int list_id, int row, int column, const std::string& utf8) {
  if (ReportList* list = ListOf(list_id)) list->report_model()->SetCellText(row, column, utf8);
}

std::vector<int> QtWindow::SelectedRows(int list_id) const {
  const ReportList* list = ListOf(list_id);
  return list ? list->SelectedRows() : std::vector<int>{};
}

void QtWindow::SetListRowMenu(int list_id, const std::vector<ListMenuItem>& items) {
  ReportList* list = ListOf(list_id);
  if (!list) return;
  std::vector<ReportList::MenuItem> menu;
  for (const ListMenuItem& item : items) {
    // The shortcut is read in PortableText form, such as "Ctrl+C".
    menu.push_back({item.command, QString::fromStdString(item.text),
                    QKeySequence(QString::fromStdString(item.shortcut), QKeySequence::PortableText),
                    item.follows_control});
  }
  list->SetRowMenu(std::move(menu));
}

// --- Address field ---

void QtWindow::SetIpAddress(int id, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  Control* control = Find(id);
  if (!control) return;
  if (auto* field = qobject_cast<IpAddressField*>(control->widget)) field->SetAddress(a, b, c, d);
}

void QtWindow::ClearIpAddress(int id) {
  Control* control = Find(id);
  if (!control) return;
  if (auto* field = qobject_cast<IpAddressField*>(control->widget)) field->Clear();
}

IpAddressParts QtWindow::GetIpAddress(int id) const {
  const Control* control = Find(id);
  const auto* field = control ? qobject_cast<const IpAddressField*>(control->widget) : nullptr;
  return field ? field->Address() : IpAddressParts{};
}

// --- Drop-down list ---

void QtWindow::AddItem(int id, const std::string& item) {
  Control* control = Find(id);
  auto* combo = control ? qobject_cast<QComboBox*>(control->widget) : nullptr;
  if (!combo) return;
  QSignalBlocker block(combo);
  // QComboBox selects the first item added to an empty list; a Windows list selects nothing.
  const int selected = combo->currentIndex();
  combo->addItem(QString::fromStdString(item));
  combo->setCurrentIndex(selected);
}

void QtWindow::SelectItem(int id, int index) {
  Control* control = Find(id);
  auto* combo = control ? qobject_cast<QComboBox*>(control->widget) : nullptr;
  if (!combo) return;
  QSignalBlocker block(combo);
  // An index out of range clears the selection (-1) instead of being passed to the combo.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int QtWindow::SelectedItem(int id) const {
  const Control* control = Find(id);
  const auto* combo = control ? qobject_cast<const QComboBox*>(control->widget) : nullptr;
  return combo ? combo->currentIndex() : -1;
}

// --- Window ---

void QtWindow::SetIcon(const IconImage& icon) {
  if (surface_) surface_->setWindowIcon(IconOf(icon));
}

void QtWindow::AppendSystemMenuItem(int command, const std::string& text) {
  if (!surface_) return;
  // Each single item added this way goes after a separator of its own.
  surface_->AppendMenuSeparator();
  surface_->AppendMenuItem(command, QString::fromStdString(text));
}

void QtWindow::AppendSystemMenuItems(const std::vector<ListMenuItem>& items) {
  if (!surface_) return;
  // One separator comes before the group, and an item with command 0 stands for a separator within
  // it.
  surface_->AppendMenuSeparator();
  for (const ListMenuItem& item : items) {
    if (item.command == 0) {
      surface_->AppendMenuSeparator();
    } else {
      surface_->AppendMenuItem(item.command, QString::fromStdString(item.text),
                               item.follows_control);
    }
  }
}

void QtWindow::SetTimer(int timer_id, int period_ms) {
  if (!surface_) return;
  // A reference into the map: a new id gets a null entry, which is filled with a timer owned by
  // the surface and connected once.
  QTimer*& timer = timers_[timer_id];
  if (!timer) {
    timer = new QTimer(surface_.data());
    QObject::connect(timer, &QTimer::timeout, surface_.data(),
                     [this, timer_id] { events_.OnTimer(timer_id); });
  }
  // For example, a period of 0 or 5 ms runs every 10 ms.
  timer->start(std::max(period_ms, kMinTimerPeriodMs));  // restarts a running timer
}

void QtWindow::KillTimer(int timer_id) {
  if (!surface_) return;
  const auto found = timers_.find(timer_id);
  // The stopped timer stays in timers_, so a later SetTimer with the same id restarts it without a
  // second connection.
  if (found != timers_.end()) found->second->stop();
}

void QtWindow::MessageBox(const std::string& utf8) { ShowWarningBox(surface_, utf8); }

void QtWindow::ShowTextWindow(const std::string& title, const std::string& utf8) {
  ShowTextDialog(surface_, title, utf8);
}

void QtWindow::SetProgress(int id, int value, int maximum) {
  Control* control = Find(id);
  auto* bar = control ? qobject_cast<QProgressBar*>(control->widget) : nullptr;
  if (!bar) return;
  // A negative maximum counts as 0, and the value is clamped into 0..top. For example, a value of
  // 150 with a maximum of 100 shows 100.
  const int top = std::max(0, maximum);
  bar->setRange(0, top);
  bar->setValue(std::clamp(value, 0, top));
}

std::string QtWindow::AskSaveFileName(const std::string& title, const std::string& suggested_name,
                                      const std::string& filter) {
  // The result is empty both when the window is gone and when the operator cancels the file
  // dialog.
  if (!surface_) return {};
  return QFileDialog::getSaveFileName(surface_, QString::fromStdString(title),
                                      QString::fromStdString(suggested_name),
                                      QString::fromStdString(filter))
      .toStdString();
}

std::string QtWindow::AskOpenFileName(const std::string& title, const std::string& filter) {
  if (!surface_) return {};
  return QFileDialog::getOpenFileName(surface_, QString::fromStdString(title), QString(),
                                      QString::fromStdString(filter))
      .toStdString();
}

void QtWindow::SetClipboardText(const std::string& utf8) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(QString::fromStdString(utf8));
  }
}

bool QtWindow::OpenUrl(const std::string& url) {
  // StrictMode rejects a malformed address before the desktop is asked. The result is false then,
  // and also when the desktop does not open the address.
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  return address.isValid() && QDesktopServices::openUrl(address);
}

// The queue is shared, so a holder may keep it after the window is gone; Destroy closes it.
std::shared_ptr<NotificationTarget> QtWindow::notification_target() { return queue_; }

}  // namespace ardvix::platform::qt
