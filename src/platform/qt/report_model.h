// The rows of a report-mode list, held as the texts they were given (UTF-8), with the
// column headers. Rows are appended at once for the program (RowCount and CellText see
// them straight away) but reach the view in batches: the first row after a quiet spell on
// the next turn of the event loop, the rest at most once per frame. A burst of hundreds of
// rows, each appended by its own datagram's handler, then costs the view a few updates and
// paints instead of one per row.
#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <string>
#include <vector>

namespace ardvix::platform::qt {

class ReportModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ReportModel(QObject* parent);

  // The program's side: every row, also those the view has not been shown yet.
  void InsertColumn(int column, const QString& header);
  int AppendRow(const std::vector<std::string>& cells);
  std::string CellText(int row, int column) const;
  // Replaces one cell's text; out of range is ignored.
  void SetCellText(int row, int column, const std::string& text);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void Clear();
  // Changes whenever the rows are cleared, so that a row index taken earlier can be checked.
  quint64 generation() const { return generation_; }
  // Shows the view every row appended so far (normally done by the batch timer).
  void ShowPendingRows();

  // The view's side: the rows shown so far.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void ScheduleShowing();

  QStringList headers_;
  std::vector<std::vector<std::string>> rows_;  // each as wide as headers_
  int shown_ = 0;                               // rows the view knows of
  quint64 generation_ = 0;
  QTimer batch_timer_;
  QElapsedTimer since_shown_;  // since rows were last shown to the view
};

}  // namespace ardvix::platform::qt
