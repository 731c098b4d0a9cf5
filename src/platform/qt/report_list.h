// The list view in report mode: columns with a header row, whole rows selected, read-only,
// over a ReportModel (rows reach the view in batches, see report_model.h).
// Reports the operator's clicks the way the Windows list view does: every left click on
// the list (a row or the empty area below the rows) and every double click with the row it
// hit, or -1 on the empty area. A right click on a row opens the row menu, when it has one;
// elsewhere the click goes on to the window (its own menu).
#pragma once

#include <QKeySequence>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/report_model.h"

namespace ardvix::platform::qt {

class ReportList : public QTableView {
  Q_OBJECT

 public:
  explicit ReportList(QWidget* parent);

  std::function<void()> on_click;
  std::function<void(int row)> on_double_click;
  // A row menu item chosen (row: the row the menu was opened on), or its shortcut pressed
  // (row: the current row, -1 when there is none).
  std::function<void(int command, int row)> on_menu_command;

  // Whether a control is enabled: an item that follows a control is greyed out otherwise.
  std::function<bool(int control)> control_enabled;

  struct MenuItem {
    int command = 0;  // 0: a separator
    QString text;
    QKeySequence shortcut;
    int follows_control = 0;  // 0, or the control whose enabled state the item takes
  };
  void SetRowMenu(std::vector<MenuItem> items) { menu_items_ = std::move(items); }

  void InsertColumn(int column, const QString& header, int width_px);
  void SetFullRowSelect(bool full_row_select, bool grid_lines);
  int AppendRow(const std::vector<std::string>& cells);
  std::string CellText(int row, int column) const;
  int RowCount() const { return model_->RowCount(); }
  void DeleteAllRows();
  // Widens the column, if needed, so that the sample text shows whole in its cells.
  void WidenColumnFor(int column, const QString& sample);
  std::vector<int> SelectedRows() const;  // in list order
  size_t ColumnCount() const;
  std::vector<int> ColumnWidths() const;
  // Sets the columns' widths, first to last (remembered_layout.h says which are valid).
  void SetColumnWidths(const std::vector<int>& widths);
  ReportModel* report_model() const { return model_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ReportModel* model_;  // owned by this view
  std::vector<MenuItem> menu_items_;
  bool ending_double_click_ = false;
  int traced_rows_ = 0;  // rows at the last traced paint
};

}  // namespace ardvix::platform::qt
