#include "platform/qt/report_list.h"

#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>

#include "platform/qt/list_trace.h"

namespace ardvix::platform::qt {

ReportList::ReportList(QWidget* parent) : QTableView(parent), model_(new ReportModel(this)) {
  setModel(model_);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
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

}  // namespace ardvix::platform::qt
