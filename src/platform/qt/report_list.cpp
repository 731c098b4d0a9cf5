#include "platform/qt/report_list.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include "platform/qt/list_trace.h"
#include "platform/remembered_layout.h"

namespace ardvix::platform::qt {

namespace {
// What the operator may set a column to, and what a remembered width may be.
}  // namespace

ReportList::ReportList(QWidget* parent) : QTableView(parent), model_(new ReportModel(this)) {
  setModel(model_);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab moves to the next control, not the next cell
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Rows as compact as the Windows list view's: one line of text and a little air. Every
  // row has that height, so the view never measures a row's contents.
  const int row_height = fontMetrics().height() + 4;
  verticalHeader()->setMinimumSectionSize(row_height);
  verticalHeader()->setDefaultSectionSize(row_height);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  // The selected row keeps a clear contrast whether or not the list has the focus, so its
  // texts stay readable after the operator has moved on to the address boxes.
  QPalette colours = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    colours.setColor(group, QPalette::Highlight, QColor(0x00, 0x78, 0xd7));
    colours.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  setPalette(colours);
}

void ReportList::InsertColumn(int column, const QString& header, int width_px) {
  const int at = std::clamp(column, 0, model_->columnCount());
  model_->InsertColumn(at, header);
  if (width_px >= 0) setColumnWidth(at, width_px);
}

void ReportList::SetFullRowSelect(bool full_row_select, bool grid_lines) {
  setSelectionBehavior(full_row_select ? QAbstractItemView::SelectRows
                                       : QAbstractItemView::SelectItems);
  setShowGrid(grid_lines);
}

int ReportList::AppendRow(const std::vector<std::string>& cells) {
  if (model_->RowCount() == 0) TraceListEvent("first-row", 1);
  return model_->AppendRow(cells);
}

std::string ReportList::CellText(int row, int column) const {
  return model_->CellText(row, column);
}

void ReportList::DeleteAllRows() {
  QSignalBlocker block(this);
  clearSelection();
  model_->Clear();
}

void ReportList::WidenColumnFor(int column, const QString& sample) {
  if (column < 0 || column >= model_->columnCount()) return;
  // The item delegate keeps a margin on either side of a cell's text, and the grid line
  // takes a pixel.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int needed = fontMetrics().horizontalAdvance(sample) + 2 * margin + 2;
  if (columnWidth(column) < needed) setColumnWidth(column, needed);
}

std::vector<int> ReportList::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  // Every row with a selected cell, also when cells rather than whole rows are selected.
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

size_t ReportList::ColumnCount() const { return static_cast<size_t>(model_->columnCount()); }

std::vector<int> ReportList::ColumnWidths() const {
  std::vector<int> widths;
  for (int column = 0; column < model_->columnCount(); ++column) {
    widths.push_back(columnWidth(column));
  }
  return widths;
}

void ReportList::SetColumnWidths(const std::vector<int>& widths) {
  const int columns = std::min(model_->columnCount(), static_cast<int>(widths.size()));
  for (int column = 0; column < columns; ++column) {
    setColumnWidth(column, widths[static_cast<size_t>(column)]);
  }
}

void ReportList::mousePressEvent(QMouseEvent* event) {
  ending_double_click_ = false;
  QTableView::mousePressEvent(event);
}

void ReportList::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // The release that ends a double click is not another click: the list reports the first
  // click of a double click and then the double click, nothing more.
  if (ending_double_click_) {
    ending_double_click_ = false;
    return;
  }
  if (on_click) on_click();
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  ending_double_click_ = true;
  if (!on_double_click) return;
  const QModelIndex hit = indexAt(event->position().toPoint());
  on_double_click(hit.isValid() ? hit.row() : -1);
}

void ReportList::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (ListTraceOn() && model_->rowCount() != traced_rows_) {
    traced_rows_ = model_->rowCount();
    TraceListEvent("painted", traced_rows_);
  }
}

void ReportList::contextMenuEvent(QContextMenuEvent* event) {
  int row = -1;
  if (event->reason() == QContextMenuEvent::Mouse) {
    const QModelIndex hit = indexAt(event->pos());
    row = hit.isValid() ? hit.row() : -1;
  } else if (currentIndex().isValid()) {
    row = currentIndex().row();  // the menu key: the current row
  }
  if (menu_items_.empty() || row < 0) {
    event->ignore();  // the window's own menu
    return;
  }
  event->accept();
  QMenu menu(this);
  for (const MenuItem& item : menu_items_) {
    if (item.command == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(item.text);
    action->setData(item.command);
    action->setShortcut(item.shortcut);
    if (item.follows_control != 0 && control_enabled) {
      action->setEnabled(control_enabled(item.follows_control));
    }
  }
  // The menu runs a nested event loop, in which the list may be emptied or filled again:
  // a command then has no row to act on.
  const quint64 generation = model_->generation();
  const QAction* chosen = menu.exec(event->globalPos());
  if (!chosen || !on_menu_command || model_->generation() != generation) return;
  on_menu_command(chosen->data().toInt(), row);
}

void ReportList::keyPressEvent(QKeyEvent* event) {
  const QKeySequence pressed(event->keyCombination());
  for (const MenuItem& item : menu_items_) {
    if (item.shortcut.isEmpty() || item.shortcut != pressed) continue;
    event->accept();
    if (on_menu_command)
      on_menu_command(item.command, currentIndex().isValid() ? currentIndex().row() : -1);
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace ardvix::platform::qt
