/*
 * Holds a dialog's controls as plain state and lets a test act on them as the operator would. Each
 * template control is copied into a ControlState that setters change silently; driver methods
 * first pass through Operable or TakesInput and then fire the matching WindowEvents callback.
 * RunModal runs a fixed sequence: OnInitDialog, initial focus, the backend's modal script, a
 * forced Cancel, OnDestroy. After it, destroyed_ turns EndDialog and SetTimer into no-ops. Timers
 * are kept per id with a due time and a start order; the backend picks the next one through
 * EarliestTimer and fires it with FireTimer.
 */
#include "platform/headless/headless_window.h"

#include <algorithm>

#include "platform/dialog_rules.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/typing.h"

namespace ardvix::platform::headless {

using platform::ControlKind;

namespace {

// Controls with id -1, hidden or disabled controls, static texts and icons are refused.
// FocusControl and GiveInitialFocus both use this test.
bool CanTakeFocus(const ControlState& c) {
  return c.id != -1 && c.visible && c.enabled && c.kind != ControlKind::kStaticText &&
         c.kind != ControlKind::kIcon;
}

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, const platform::DialogTemplate& tmpl,
                               platform::WindowEvents& events, platform::Window* parent)
    : backend_(backend), tmpl_(tmpl), events_(events), parent_(parent) {
  // controls_ is filled only here and nothing shown adds or removes entries, so it keeps the
  // template's order and size. Pointers returned by Find stay valid for the window's lifetime.
  controls_.reserve(tmpl_.controls.size());
  for (const auto& t : tmpl_.controls) controls_.emplace_back(t);
  // The first callback hands each delivered notification to OnNotification and the second wakes
  // the backend. The first captures this, so the queue must be closed before the window goes;
  // notification_target shares the queue, so it can outlive the window.
  queue_ = std::make_shared<platform::NotificationQueue>(
      [this](const platform::Notification& n) { events_.OnNotification(n); },
      [&backend] { backend.Wake(); });
  // Registered for the window's whole lifetime; the destructor unregisters it.
  backend_.Register(this);
}

HeadlessWindow::~HeadlessWindow() {
  // A worker may still hold the target: it must stop delivering to a window that is gone.
  queue_->Close();
  backend_.Unregister(this);
}

int HeadlessWindow::RunModal() {
  // A second call returns the first run's result without running anything again.
  if (run_started_) return result_;
  run_started_ = true;
  backend_.EnterModal(this);
  events_.OnInitDialog();
  // A focus set by OnInitDialog through SetFocus is kept; otherwise the first focusable control in
  // template order gets it.
  if (focus_ == -1) GiveInitialFocus();
  if (!ended_) {
    // A handler that already called EndDialog in OnInitDialog skips the script.
    if (auto script = backend_.ModalScript(tmpl_.id)) script(*this);
  }
  // With no script, or a script that leaves the window running, the result becomes kIdCancel.
  if (!ended_) EndDialog(platform::kIdCancel);
  backend_.LeaveModal(this);
  events_.OnDestroy();
  // The queue is closed after OnDestroy and the timers are dropped, so neither a notification nor
  // a timer reaches the window after its destroy handler.
  queue_->Close();
  timers_.clear();
  destroyed_ = true;
  return result_;
}

void HeadlessWindow::EndDialog(int result) {
  // Before destruction each call overwrites the result, so the last EndDialog wins; afterwards the
  // result is frozen.
  if (destroyed_) return;
  ended_ = true;
  result_ = result;
}

ControlState* HeadlessWindow::Find(int id) {
  // Controls without an id all carry -1, so that id never matches one. Otherwise the first control
  // with the id is returned.
  if (id == -1) return nullptr;
  for (auto& c : controls_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

const ControlState* HeadlessWindow::Find(int id) const {
  return const_cast<HeadlessWindow*>(this)->Find(id);
}

const ControlState* HeadlessWindow::Control(int id) const { return Find(id); }

void HeadlessWindow::ShowControl(int id, bool show) {
  if (auto* c = Find(id)) c->visible = show;
}

bool HeadlessWindow::IsControlVisible(int id) const {
  const auto* c = Find(id);
  return c && c->visible;
}

void HeadlessWindow::EnableControl(int id, bool enable) {
  if (auto* c = Find(id)) c->enabled = enable;
}

bool HeadlessWindow::IsControlEnabled(int id) const {
  const auto* c = Find(id);
  return c && c->enabled;
}

namespace {

// A single-line edit never holds more than its limit, whoever sets the text (as the Qt line
// edit does); a multi-line box is not limited.
bool HoldsLimitedText(const ControlState& c) {
  return c.kind == ControlKind::kEdit && (c.style & platform::kMultiLine) == 0;
}

}  // namespace

void HeadlessWindow::SetText(int id, const std::string& utf8) {
  if (auto* c = Find(id)) {
    const std::string shown = ShownText(utf8);
    // An upper-case edit shows code's text in capitals too, as the Qt backend's does.
    c->text = HoldsLimitedText(*c)
                  ? TypedText(shown, c->text_limit, (c->style & platform::kUpperCase) != 0,
                              c->text_length)
                  : shown;
    // Any text change clears the flag, so ScrolledToEnd reports only a ScrollToEnd made after the
    // last change.
    c->scrolled_to_end = false;
  }
}

std::string HeadlessWindow::GetText(int id) const {
  const auto* c = Find(id);
  if (!c) return {};
  if (c->kind == ControlKind::kDropDownList) {
    // A drop-down reads its selected item, not its text; with no selection (-1) it reads "".
    return c->selected >= 0 ? c->items[static_cast<size_t>(c->selected)] : std::string();
  }
  if (c->kind == ControlKind::kIpAddress) {
    return std::to_string(c->ip.part[0]) + "." + std::to_string(c->ip.part[1]) + "." +
           std::to_string(c->ip.part[2]) + "." + std::to_string(c->ip.part[3]);
  }
  return c->text;
}

void HeadlessWindow::SetTextLimit(int id, int max_chars) {
  auto* c = Find(id);
  if (!c || c->kind != ControlKind::kEdit) return;
  c->text_limit = max_chars > 0 ? max_chars : -1;  // 0 lifts the limit
  // A plain character limit drops any length function set earlier by SetTextLengthLimit.
  c->text_length = nullptr;
  // The current text is cut to the new limit at once, without upper-casing it. A multi-line edit
  // keeps the limit value but its text is not cut.
  if (HoldsLimitedText(*c)) c->text = TypedText(c->text, c->text_limit, false);
}

void HeadlessWindow::SetTextLengthLimit(int id, int max, TextLength length) {
  auto* c = Find(id);
  // Only single-line edits take this; multi-line edits and other kinds ignore it.
  if (!c || !HoldsLimitedText(*c)) return;
  // Stored as given: unlike SetTextLimit, 0 or less is not turned into -1.
  c->text_limit = max;
  c->text_length = std::move(length);
  c->text = TypedText(c->text, c->text_limit, false, c->text_length);
}

void HeadlessWindow::SetCheck(int id, bool checked) {
  auto* c = Find(id);
  // Any other control kind ignores the call.
  if (c && c->kind == ControlKind::kRadioButton) c->checked = checked;
}

bool HeadlessWindow::GetCheck(int id) const {
  const auto* c = Find(id);
  return c && c->checked;
}

void HeadlessWindow::SetFocus(int id) {
  // Accepts any existing control, even a hidden, disabled or static one, and fires no
  // OnFocusGained, unlike FocusControl.
  if (Find(id)) focus_ = id;
}

int HeadlessWindow::LineCount(int id) const {
  const auto* c = Find(id);
  if (!c || c->kind != ControlKind::kEdit) return 0;
  // A single-line edit counts as one line even when empty.
  if ((c->style & platform::kMultiLine) == 0) return 1;
  int lines = 1;
  // Only "\r\n" pairs separate lines, so "a\r\nb\r\n" gives 3 and a bare "\n" adds none. at + 2
  // resumes past the pair just found.
  for (size_t at = c->text.find("\r\n"); at != std::string::npos;
       at = c->text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

void HeadlessWindow::ScrollToEnd(int id) {
  if (auto* c = Find(id)) c->scrolled_to_end = true;
}

void HeadlessWindow::InsertColumn(int list_id, int column, const std::string& header,
                                  int width_px) {
  auto* c = Find(list_id);
  if (!c || column < 0) return;
  // A column past the end is appended: with 5 columns, inserting at 9 lands at position 5.
  const auto at = std::min(static_cast<size_t>(column), c->columns.size());
  c->columns.insert(c->columns.begin() + static_cast<std::ptrdiff_t>(at), {header, width_px});
  // column_samples is kept parallel to columns, so the same index addresses both.
  c->column_samples.insert(c->column_samples.begin() + static_cast<std::ptrdiff_t>(at), "");
}

void HeadlessWindow::WidenColumnFor(int list_id, int column, const std::string& sample) {
  auto* c = Find(list_id);
  // Only existing columns can take a sample.
  if (!c || column < 0 || static_cast<size_t>(column) >= c->columns.size()) return;
  c->column_samples[static_cast<size_t>(column)] = sample;
}

std::vector<int> HeadlessWindow::SelectedRows(int list_id) const {
  const auto* c = Find(list_id);
  return c ? c->selected_rows : std::vector<int>{};
}

void HeadlessWindow::SetCellText(int list_id, int row, int column, const std::string& utf8) {
  auto* c = Find(list_id);
  // The row must exist and the column must be one already inserted. A row shorter than that is
  // padded with empty cells up to the column.
  if (!c || row < 0 || column < 0 || row >= static_cast<int>(c->rows.size())) return;
  if (column >= static_cast<int>(c->columns.size())) return;
  auto& cells = c->rows[static_cast<size_t>(row)];
  if (column >= static_cast<int>(cells.size())) cells.resize(static_cast<size_t>(column) + 1);
  cells[static_cast<size_t>(column)] = ShownText(utf8);
}

void HeadlessWindow::SetProgress(int id, int value, int maximum) {
  auto* c = Find(id);
  if (!c) return;
  // A negative maximum becomes 0, and the value is clamped into [0, maximum]. For example, value
  // 150 with maximum 100 gives 100, and value -5 gives 0.
  c->progress_maximum = std::max(0, maximum);
  c->progress = std::clamp(value, 0, c->progress_maximum);
}

std::string HeadlessWindow::AskSaveFileName(const std::string& title,
                                            const std::string& suggested_name,
                                            const std::string& /*filter*/) {
  // The request is recorded before the backend's preset answer is returned; the filter is ignored.
  backend_.save_file_requests.emplace_back(title, suggested_name);
  return backend_.save_file_answer;
}

std::string HeadlessWindow::AskOpenFileName(const std::string& title,
                                            const std::string& /*filter*/) {
  backend_.open_file_requests.push_back(title);
  return backend_.open_file_answer;
}

void HeadlessWindow::SetListRowMenu(int list_id, const std::vector<platform::ListMenuItem>& items) {
  if (auto* c = Find(list_id)) c->row_menu = items;
}

void HeadlessWindow::SetListFullRowSelect(int list_id, bool full_row_select, bool grid_lines) {
  if (auto* c = Find(list_id)) {
    c->full_row_select = full_row_select;
    c->grid_lines = grid_lines;
  }
}

int HeadlessWindow::RowCount(int list_id) const {
  const auto* c = Find(list_id);
  return c ? static_cast<int>(c->rows.size()) : 0;
}

int HeadlessWindow::AppendRow(int list_id, const std::vector<std::string>& cells) {
  auto* c = Find(list_id);
  // Returns -1 for an unknown list, otherwise the new row's index. The number of cells is not
  // checked against the columns.
  if (!c) return -1;
  std::vector<std::string> shown;
  shown.reserve(cells.size());
  for (const auto& cell : cells) shown.push_back(ShownText(cell));
  c->rows.push_back(std::move(shown));
  return static_cast<int>(c->rows.size()) - 1;
}

std::string HeadlessWindow::CellText(int list_id, int row, int column) const {
  const auto* c = Find(list_id);
  if (!c || row < 0 || column < 0 || static_cast<size_t>(row) >= c->rows.size()) return {};
  const auto& cells = c->rows[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)]
                                                    : std::string();
}

void HeadlessWindow::DeleteAllRows(int list_id) {
  if (auto* c = Find(list_id)) {
    c->rows.clear();
    // Selection and current row are reset with the rows, so no stale index points past the empty
    // list.
    c->selected_rows.clear();
    c->current_row = -1;
  }
}

void HeadlessWindow::SetIpAddress(int id, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  // All four parts are set, and the second member is set to 4.
  if (auto* control = Find(id)) control->ip = {{a, b, c, d}, 4};
}

void HeadlessWindow::ClearIpAddress(int id) {
  if (auto* c = Find(id)) c->ip = {};
}

platform::IpAddressParts HeadlessWindow::GetIpAddress(int id) const {
  const auto* c = Find(id);
  return c ? c->ip : platform::IpAddressParts{};
}

void HeadlessWindow::AddItem(int id, const std::string& item) {
  if (auto* c = Find(id)) c->items.push_back(ShownText(item));
}

void HeadlessWindow::SelectItem(int id, int index) {
  auto* c = Find(id);
  if (!c) return;
  // An index out of range clears the selection to -1 instead of being refused.
  c->selected = (index >= 0 && static_cast<size_t>(index) < c->items.size()) ? index : -1;
}

int HeadlessWindow::SelectedItem(int id) const {
  const auto* c = Find(id);
  return c ? c->selected : -1;
}

void HeadlessWindow::SetIcon(const platform::IconImage& icon) { icon_ = icon; }

void HeadlessWindow::AppendSystemMenuItem(int command, const std::string& text) {
  system_menu_.emplace_back(command, text);
}

void HeadlessWindow::AppendSystemMenuItems(const std::vector<platform::ListMenuItem>& items) {
  for (const auto& item : items) {
    // Items with command 0 are skipped. A follows_control is remembered so that
    // ChooseWindowMenuItem can refuse the item while that control is disabled.
    if (item.command == 0) continue;
    system_menu_.emplace_back(item.command, item.text);
    if (item.follows_control != 0) system_menu_follows_[item.command] = item.follows_control;
  }
}

void HeadlessWindow::SetTimer(int timer_id, int period_ms) {
  if (destroyed_) return;
  Timer& t = timers_[timer_id];
  t.period_ms = std::max(period_ms, 1);  // a zero period must not stall virtual time
  // Due from the current virtual time. Calling again with the same id replaces the timer and
  // restarts its period.
  t.due_ms = backend_.clock().NowMs() + static_cast<uint64_t>(t.period_ms);
  // The backend's counter breaks ties of equal due time in start order.
  t.order = backend_.NextTimerOrder();
}

// Killing an id that is not running does nothing.
void HeadlessWindow::KillTimer(int timer_id) { timers_.erase(timer_id); }

void HeadlessWindow::MessageBox(const std::string& utf8) { backend_.MessageBox(ShownText(utf8)); }

void HeadlessWindow::ShowTextWindow(const std::string& title, const std::string& utf8) {
  backend_.RecordTextWindow(title, utf8);
}

void HeadlessWindow::SetClipboardText(const std::string& utf8) { backend_.clipboard_ = utf8; }

bool HeadlessWindow::OpenUrl(const std::string& url) {
  backend_.opened_urls_.push_back(url);
  return backend_.open_url_succeeds;
}

std::shared_ptr<platform::NotificationTarget> HeadlessWindow::notification_target() {
  return queue_;
}

// --- Driver ---

bool HeadlessWindow::TakesInput() const {
  // A window stops taking input as soon as EndDialog is called, even before RunModal returns. With
  // no modal window on the backend, any open window takes input.
  if (ended_ || destroyed_ || backend_.AnyBoxOpen()) return false;
  const HeadlessWindow* top = backend_.TopModal();
  return top == nullptr || top == this;
}

ControlState* HeadlessWindow::Operable(int id) {
  ControlState* c = Find(id);
  // Combines the control's own state with whether the window takes input now.
  if (!c || !c->visible || !c->enabled || !TakesInput()) return nullptr;
  return c;
}

bool HeadlessWindow::Click(int id) {
  ControlState* c = Operable(id);
  if (!c) return false;
  // Only push buttons, default push buttons and radio buttons respond; any other kind refuses and
  // fires nothing.
  switch (c->kind) {
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
      break;
    case ControlKind::kRadioButton:
      // The group is updated before OnCommand, so the handler already sees the new checks.
      CheckRadioInGroup(id);
      break;
    default:
      return false;
  }
  events_.OnCommand(id);
  return true;
}

void HeadlessWindow::CheckRadioInGroup(int id) {
  size_t at = 0;
  while (controls_[at].id != id) ++at;
  for (const size_t member : platform::RadioGroupMembers(tmpl_.controls, at)) {
    controls_[member].checked = member == at;
  }
}

// Bypasses Operable and TakesInput entirely.
void HeadlessWindow::SendCommand(int id) { events_.OnCommand(id); }

bool HeadlessWindow::TypeText(int id, const std::string& utf8) {
  ControlState* c = Operable(id);
  if (!c || c->kind != ControlKind::kEdit || (c->style & platform::kReadOnly) != 0) return false;
  // The whole text is replaced, not appended to.
  c->text = TypedText(utf8, c->text_limit, (c->style & platform::kUpperCase) != 0, c->text_length);
  c->scrolled_to_end = false;
  return true;
}

bool HeadlessWindow::TypeIpAddress(int id, const std::string& keys) {
  ControlState* c = Operable(id);
  if (!c || c->kind != ControlKind::kIpAddress) return false;
  c->ip = TypedIpAddress(keys);
  return true;
}

bool HeadlessWindow::ClickList(int list_id) {
  ControlState* c = Operable(list_id);
  if (!c || c->kind != ControlKind::kListView) return false;
  events_.OnListClick(list_id);
  return true;
}

bool HeadlessWindow::DoubleClickList(int list_id, int row) {
  ControlState* c = Operable(list_id);
  if (!c || c->kind != ControlKind::kListView) return false;
  // Row -1 is allowed and leaves the selection as it was.
  if (row < -1 || row >= static_cast<int>(c->rows.size())) return false;
  if (row >= 0) {
    c->selected_rows = {row};
    c->current_row = row;
  }
  events_.OnListClick(list_id);
  events_.OnListDoubleClick(list_id, row);
  return true;
}

bool HeadlessWindow::SelectRows(int list_id, const std::vector<int>& rows) {
  ControlState* c = Operable(list_id);
  if (!c || c->kind != ControlKind::kListView) return false;
  for (int row : rows) {
    // One bad row refuses the whole call and leaves the selection unchanged.
    if (row < 0 || row >= static_cast<int>(c->rows.size())) return false;
  }
  c->selected_rows = rows;
  // Stored sorted and without duplicates, which the binary_search in ChooseRowMenuItem relies on.
  // The current row comes from the caller's order: {4,1,2} stores {1,2,4} with current row 2. An
  // empty list clears the selection but keeps the current row.
  std::sort(c->selected_rows.begin(), c->selected_rows.end());
  c->selected_rows.erase(std::unique(c->selected_rows.begin(), c->selected_rows.end()),
                         c->selected_rows.end());
  if (!rows.empty()) c->current_row = rows.back();
  return true;
}

bool HeadlessWindow::ChooseRowMenuItem(int list_id, int row, int command) {
  ControlState* c = Operable(list_id);
  if (!c || c->kind != ControlKind::kListView) return false;
  if (row < 0 || row >= static_cast<int>(c->rows.size())) return false;
  const auto item =
      std::find_if(c->row_menu.begin(), c->row_menu.end(),
                   [command](const auto& candidate) { return candidate.command == command; });
  // Command 0 is refused even when an item holds it.
  if (command == 0 || item == c->row_menu.end()) return false;
  if (item->follows_control != 0 && !IsControlEnabled(item->follows_control)) return false;
  // A right click on a row already in the selection keeps the whole selection.
  if (!std::binary_search(c->selected_rows.begin(), c->selected_rows.end(), row)) {
    c->selected_rows = {row};
  }
  c->current_row = row;
  events_.OnListMenuCommand(list_id, command, row);
  return true;
}

bool HeadlessWindow::PressListShortcut(int list_id, const std::string& shortcut) {
  ControlState* c = Operable(list_id);
  // An empty shortcut is refused, so it can never match an item that has no shortcut.
  if (!c || c->kind != ControlKind::kListView || shortcut.empty()) return false;
  const auto item =
      std::find_if(c->row_menu.begin(), c->row_menu.end(),
                   [&shortcut](const auto& candidate) { return candidate.shortcut == shortcut; });
  if (item == c->row_menu.end()) return false;
  // Unlike ChooseRowMenuItem, the selection is left alone and an item's follows_control is not
  // checked; the row passed may be -1.
  events_.OnListMenuCommand(list_id, item->command, c->current_row);
  return true;
}

bool HeadlessWindow::ChooseItem(int dropdown_id, int index) {
  ControlState* c = Operable(dropdown_id);
  if (!c || c->kind != ControlKind::kDropDownList) return false;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return false;
  c->selected = index;
  events_.OnSelectionChange(dropdown_id, index);
  return true;
}

bool HeadlessWindow::PressEnter() {
  if (!TakesInput()) return false;
  // A focused push button takes Enter itself, as it does on the Qt backend.
  if (const ControlState* focused = Find(focus_)) {
    if ((focused->kind == ControlKind::kPushButton ||
         focused->kind == ControlKind::kDefPushButton) &&
        focused->visible && focused->enabled) {
      events_.OnCommand(focused->id);
      return true;
    }
  }
  // OnCommand is sent with this id even when no control has it. Only a control that exists but is
  // hidden or disabled refuses.
  const int id = platform::DefaultButtonId(tmpl_.controls);
  // A default button (or, without one, an OK button) that cannot be pressed makes Enter do
  // nothing.
  if (const ControlState* target = Find(id)) {
    if (!target->visible || !target->enabled) return false;
  }
  events_.OnCommand(id);
  return true;
}

bool HeadlessWindow::PressEscape() {
  if (!TakesInput()) return false;
  events_.OnCommand(platform::kIdCancel);
  return true;
}

// Closing the window is treated exactly as Escape.
bool HeadlessWindow::CloseBox() { return PressEscape(); }

bool HeadlessWindow::ChooseSysCommand(int command) {
  if (!TakesInput()) return false;
  // The command is not checked against the window's menu.
  events_.OnSysCommand(command);
  return true;
}

bool HeadlessWindow::ChooseWindowMenuItem(int command) {
  if (!TakesInput() || command == 0) return false;
  const bool held = std::any_of(system_menu_.begin(), system_menu_.end(),
                                [command](const auto& item) { return item.first == command; });
  if (!held) return false;
  // A command the menu holds is still refused while its follows_control is disabled.
  if (const auto follows = system_menu_follows_.find(command);
      follows != system_menu_follows_.end() && !IsControlEnabled(follows->second)) {
    return false;
  }
  events_.OnSysCommand(command);
  return true;
}

bool HeadlessWindow::FocusControl(int id) {
  ControlState* c = Operable(id);
  if (!c || !CanTakeFocus(*c)) return false;
  const int previous = focus_;
  if (previous == id) return true;  // a click within the focused control moves nothing
  focus_ = id;
  // focus_ is updated before the event, so the handler sees the new focus.
  events_.OnFocusGained(id, previous);
  return true;
}

void HeadlessWindow::GiveInitialFocus() {
  for (const auto& c : controls_) {
    if (CanTakeFocus(c)) {
      focus_ = c.id;
      return;
    }
  }
}

// --- Introspection ---

int HeadlessWindow::TimerPeriod(int timer_id) const {
  auto it = timers_.find(timer_id);
  return it == timers_.end() ? -1 : it->second.period_ms;
}

std::vector<std::pair<std::string, int>> HeadlessWindow::Columns(int list_id) const {
  const auto* c = Find(list_id);
  return c ? c->columns : std::vector<std::pair<std::string, int>>{};
}

std::string HeadlessWindow::ColumnSample(int list_id, int column) const {
  const auto* c = Find(list_id);
  if (!c || column < 0 || static_cast<size_t>(column) >= c->column_samples.size()) return {};
  return c->column_samples[static_cast<size_t>(column)];
}

std::vector<platform::ListMenuItem> HeadlessWindow::RowMenu(int list_id) const {
  const auto* c = Find(list_id);
  return c ? c->row_menu : std::vector<platform::ListMenuItem>{};
}

bool HeadlessWindow::FullRowSelect(int list_id) const {
  const auto* c = Find(list_id);
  return c && c->full_row_select;
}

bool HeadlessWindow::GridLines(int list_id) const {
  const auto* c = Find(list_id);
  return c && c->grid_lines;
}

bool HeadlessWindow::ScrolledToEnd(int id) const {
  const auto* c = Find(id);
  return c && c->scrolled_to_end;
}

std::vector<std::string> HeadlessWindow::Items(int dropdown_id) const {
  const auto* c = Find(dropdown_id);
  return c ? c->items : std::vector<std::string>{};
}

// --- Timers, backend side ---

std::optional<std::pair<uint64_t, uint64_t>> HeadlessWindow::EarliestTimer(int* timer_id) const {
  std::optional<std::pair<uint64_t, uint64_t>> earliest;
  // Timers are compared by (due_ms, order): with due 100/order 7 and due 100/order 3, the second
  // is chosen. timer_id is written only when a timer exists; with none the result is empty.
  for (const auto& [id, t] : timers_) {
    const std::pair<uint64_t, uint64_t> key{t.due_ms, t.order};
    if (!earliest || key < *earliest) {
      earliest = key;
      *timer_id = id;
    }
  }
  return earliest;
}

void HeadlessWindow::FireTimer(int timer_id) {
  auto it = timers_.find(timer_id);
  // A timer killed after it was picked is ignored.
  if (it == timers_.end()) return;
  // The next due time counts from now, not from the old due time, so a late firing does not queue
  // catch-up firings.
  it->second.due_ms = backend_.clock().NowMs() + static_cast<uint64_t>(it->second.period_ms);
  it->second.order = backend_.NextTimerOrder();
  events_.OnTimer(timer_id);
}

}  // namespace ardvix::platform::headless
