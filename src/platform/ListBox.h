#pragma once

#include "platform/ListModel.h"

#include <QTableView>
#include <functional>

namespace nx {

// A list box of text rows over our own model. Change handlers run synchronously, also when the
// code selects the row that is already selected.
class ListBox : public QTableView {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);

    std::function<void()> onChange;
    // Called when the user drops a dragged row; returning false lets the list move the row.
    std::function<bool(int from, int to)> onDragReorderRows;

    ListModel& model() const { return *model_; }

    int ListCount() const { return model_->rowCount(); }
    QString Cell(int row, int column) const { return model_->cell(row, column); }
    void SetCell(int row, int column, const QString& text) { model_->setCell(row, column, text); }
    // Appends a row whose cell 0 is the text.
    void AddRow(const QString& text);
    void AddRow(const QStringList& cells);
    void InsertRow(int at, const QStringList& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    void SetRows(QVector<ListModel::Row> rows);
    int LastIndex() const { return ListCount() - 1; }

    int ListIndex() const;
    void SetListIndex(int row);
    bool Selected(int row) const;
    void SetSelected(int row, bool selected);

    int ColumnCount() const { return model_->visibleColumns(); }
    void SetColumnCount(int count);
    // A comma list of pixel widths or percentages of the list's width ("12%,10%,145%").
    void SetColumnWidths(const QString& widths);
    QString ColumnWidths() const { return widths_; }
    void SetColumnWidth(int column, int pixels);
    void SetColumnAlignment(int column, ColumnAlign align) { model_->setAlignment(column, align); }
    ColumnAlign ColumnAlignment(int column) const { return model_->alignment(column); }
    // Decimal alignment: where the decimal point sits, measured from the column's right edge.
    void SetColumnAlignmentOffset(int column, int offset);
    int ColumnAlignmentOffset(int column) const;
    QString Heading(int column) const { return model_->heading(column); }
    void SetHeading(int column, const QString& text) { model_->setHeading(column, text); }
    bool HasHeading() const;
    void SetHasHeading(bool on);
    void SetMultipleSelection(bool on);
    void SetDragReorder(bool on) { dragReorder_ = on; }
    bool DragReorder() const { return dragReorder_; }

    // What a drop of row `from` before row `to` does (also used by tests to drive a drag).
    void DropRow(int from, int to);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void applyWidths();
    void selectionChangedByUser();
    void runChange();

    ListModel* model_;
    QString widths_;
    QVector<int> offsets_;
    bool quiet_ = false;
    bool dragReorder_ = false;
    int dragFrom_ = -1;
    bool dragging_ = false;
    QPoint pressPos_;
};

} // namespace nx
