/*
 * Keeps every appended row in rows_ at once, while the view, through rowCount and data, sees only
 * the first shown_ of them. AppendRow stores a row and asks ScheduleShowing for a single-shot
 * timer, whose ShowPendingRows announces all pending rows in one insertion and restarts the clock
 * since the last showing. Clear stops that timer, drops every row and bumps generation_, so row
 * indexes taken before it can be recognised as stale.
 */
#include "platform/qt/report_model.h"

#include <algorithm>

namespace ardvix::platform::qt {

namespace {
// One frame of a 60 Hz display: the view is not updated more often than this.
constexpr qint64 kFrameMs = 16;
}  // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {
  batch_timer_.setSingleShot(true);
  batch_timer_.setTimerType(Qt::PreciseTimer);
  connect(&batch_timer_, &QTimer::timeout, this, &ReportModel::ShowPendingRows);
}

void ReportModel::InsertColumn(int column, const QString& header) {
  const int at = std::clamp(column, 0, static_cast<int>(headers_.size()));
  beginInsertColumns(QModelIndex(), at, at);
  headers_.insert(at, header);
  // Existing rows get an empty cell at the new column, so every row stays as wide as headers_.
  for (auto& cells : rows_) cells.insert(cells.begin() + at, std::string());
  endInsertColumns();
}

int ReportModel::AppendRow(const std::vector<std::string>& cells) {
  std::vector<std::string>& row = rows_.emplace_back(cells);
  // Extra cells are dropped and missing ones filled with empty strings.
  row.resize(static_cast<size_t>(headers_.size()));
  // A cell holds what the view shows: bytes that are not UTF-8 read back as the U+FFFD the
  // view draws for them, as every other control of the window does.
  for (std::string& cell : row) {
    const bool ascii = std::all_of(cell.begin(), cell.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Only cells with a byte of 0x80 or above go through QString; pure ASCII is already what the
    // view shows.
    if (!ascii) cell = QString::fromStdString(cell).toStdString();
  }
  ScheduleShowing();
  // The index counts every row, also one the view has not been shown yet.
  return RowCount() - 1;
}

void ReportModel::ScheduleShowing() {
  // A running timer already covers this row: it joins the pending batch.
  if (batch_timer_.isActive()) return;
  // With no showing yet, a full frame counts as passed, so the delay is 0 and rows show on the
  // next loop turn; shown 5 ms ago the delay is 11 ms, 30 ms ago it is 0.
  const qint64 since = since_shown_.isValid() ? since_shown_.elapsed() : kFrameMs;
  batch_timer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void ReportModel::ShowPendingRows() {
  // Stopping the timer lets a direct call take over a pending batch, so it is not announced twice.
  batch_timer_.stop();
  since_shown_.start();
  if (shown_ >= RowCount()) return;
  // One insertion spans every pending row: with shown_ at 10 and 25 rows held, rows 10 to 24
  // arrive together.
  beginInsertRows(QModelIndex(), shown_, RowCount() - 1);
  shown_ = RowCount();
  endInsertRows();
}

std::string ReportModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= headers_.size()) return {};
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void ReportModel::SetCellText(int row, int column, const std::string& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= headers_.size()) return;
  // Held as the view shows it, as AppendRow does.
  rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] =
      QString::fromStdString(text).toStdString();
  // A row not yet shown needs no signal: the view reads its new text when the row is inserted.
  if (row < shown_) {
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
  }
}

void ReportModel::Clear() {
  batch_timer_.stop();
  beginResetModel();
  rows_.clear();
  shown_ = 0;
  ++generation_;
  endResetModel();
}

int ReportModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int ReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
  return QString::fromStdString(CellText(index.row(), index.column()));
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  if (role == Qt::DisplayRole) return headers_[section];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace ardvix::platform::qt
