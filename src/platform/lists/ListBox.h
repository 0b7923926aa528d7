#pragma once

#include "platform/lists/ListModel.h"

#include <QTableView>
#include <QTimer>
#include <functional>

class QPainter;

namespace nx {

// A list box of text rows over our own model. Change handlers run synchronously, also when the
// code selects the row that is already selected. It behaves as a list of rows, not a sheet of
// cells: keys move by rows, nothing but the user scrolls it sideways, and then by whole columns,
// and a drag moves a row without touching the selection.
class ListBox : public QTableView {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);

    std::function<void()> onChange;
    // Called when the user drops a dragged row; returning false lets the list move the row.
    std::function<bool(int from, int to)> onDragReorderRows;
    // Called after the list has moved a dropped row.
    std::function<void()> onRowMoved;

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
    // Rows whose cells the source works out when they are shown or read.
    void SetRowSource(std::shared_ptr<const CellSource> source);
    int LastIndex() const { return ListCount() - 1; }

    int ListIndex() const;
    void SetListIndex(int row);
    bool Selected(int row) const;
    void SetSelected(int row, bool selected);

    int ColumnCount() const { return model_->visibleColumns(); }
    void SetColumnCount(int count);
    // The font scale across of the list's window: the pixel widths and places the code gives
    // are for the window's design font, and grow with its font as the controls do.
    void SetWidthScale(double scale);
    // Design pixels at the list's font.
    int Scaled(int designPixels) const { return qRound(designPixels * widthScale_); }
    // A comma list of design pixel widths or percentages of the list's width ("12%,10%,145%").
    void SetColumnWidths(const QString& widths);
    QString ColumnWidths() const { return widths_; }
    // Pixels at the list's font, such as a width measured in it.
    void SetColumnWidth(int column, int pixels);
    void SetColumnAlignment(int column, ColumnAlign align) { model_->setAlignment(column, align); }
    ColumnAlign ColumnAlignment(int column) const { return model_->alignment(column); }
    // Decimal alignment: where the decimal point sits, in design pixels from the column's right
    // edge.
    void SetColumnAlignmentOffset(int column, int offset);
    int ColumnAlignmentOffset(int column) const;
    QString Heading(int column) const { return model_->heading(column); }
    void SetHeading(int column, const QString& text) { model_->setHeading(column, text); }
    bool HasHeading() const;
    void SetHasHeading(bool on);
    void SetMultipleSelection(bool on);
    void SetDragReorder(bool on) { dragReorder_ = on; }
    bool DragReorder() const { return dragReorder_; }

    // What a drop of row `from` before row `to` does (also used by tests to drive a drag). The
    // dragged row, selected by its press, stays selected at its new place and no Change runs.
    void DropRow(int from, int to);
    // While a row is dragged: the gap it would be dropped into (0 to ListCount), or -1 where a
    // drop would move nothing.
    int DropGap() const { return dragging_ ? dropGap_ : -1; }

    // The part of the rows' area on screen as the paint under way found it, worked out once a
    // paint rather than once a cell.
    QRect PaintedPart() const { return paintedPart_; }

    // Vertical only: a click, a key or a selection never scrolls the list sideways.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    // Every row replaced, with no Change run; the list shows its top-left.
    void replaceContent(const std::function<void()>& replace);
    void applyWidths();
    // The row in view, across the whole list.
    QRect rowRect(int row) const;
    // Draws again what the list and its headings show at their edges.
    void redrawEdges();
    void selectionChangedByUser();
    void runChange();
    // The row a key moves from: the last one clicked or moved to, selected or not (Ctrl may
    // have taken it out of the selection), else the first selected.
    int cursorRow() const;
    // A Shift+click in a multiple selection, which extends from the anchor.
    bool extendsFromAnchor(const QMouseEvent* event) const;
    void selectRowByUser(int row);
    // Ctrl with a row key in a multiple selection: moves to the row, selecting nothing.
    void moveCursorTo(int row);
    // Shift with a row key or a click: the rows from the anchor to `row` (multiple selection
    // only).
    void extendSelectionTo(int current, int row);
    // Places the columns for the sideways scroll bar's column: that column at the left edge.
    void showFirstColumnWhole();
    void drawFocusFrame(QPainter& painter) const;
    // In a multiple selection, where Ctrl moves the row keys move from apart from the selected
    // rows, that row is framed, as a Qt list frames its current item.
    void drawCursorFrame(QPainter& painter, int row) const;
    int rowsPerPage() const;
    int gapAt(int y) const;
    void followDrag(QPoint at);
    void autoScrollDrag();
    void endDrag(); // ends a drag, or a press that might become one, dropping nothing
    // Escape, focus lost, another button or a key that selects: the rest of the gesture, until
    // every button is up, does nothing.
    void cancelGesture();

    ListModel* model_;
    QRect paintedPart_;
    QString widths_;
    double widthScale_ = 1.0;
    QVector<int> offsets_;
    bool quiet_ = false;
    bool dragReorder_ = false;
    // Where a Shift selection starts: the last row chosen without Shift, by click or by key.
    int anchor_ = -1;
    bool shiftPress_ = false; // from a Shift+press until every button is up
    // A gesture of a list whose rows are dragged: from the left press until every button is up.
    enum class Gesture { None, Live, Spent };
    Gesture gesture_ = Gesture::None;
    int dragFrom_ = -1;
    bool dragging_ = false;
    int dropGap_ = -1;
    QPoint pressPos_;
    QPoint dragPos_;
    QTimer dragScroll_;
};

} // namespace nx
