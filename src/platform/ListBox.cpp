/*
 * A row list built on a table view with its own list model, whose selection is always by whole
 * rows. Changes made by code set quiet_, so the selectionChanged connection stays silent; the
 * setters that should report then call runChange themselves, while user changes reach onChange
 * through selectionChangedByUser. Rows can be reordered by dragging: a press records the row, a
 * move past the drag distance starts a drag that tracks the drop gap and scrolls near the edges,
 * and the release drops through DropRow. A delegate draws decimal-aligned columns.
 */
#include "platform/ListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace nx {
namespace {

// Where a decimal-aligned value is drawn: its decimal point at the column's alignment place
// when the whole value fits there, else moved as little as makes it fit, and cut with "…" only
// when it is wider than the whole column.
struct DecimalPlacement {
    // Left edge of the drawn text, in the same coordinates as the cell.
    int x;
    QString shown;
    // Set when shown was elided, which is when the tip shows the whole value.
    bool cut;
};

QStyle* StyleOf(const QStyleOptionViewItem& opt) {
    return opt.widget ? opt.widget->style() : QApplication::style();
}

DecimalPlacement placeDecimal(const QFontMetrics& fm, const QRect& cell, int margin,
                              const QString& text, int offset) {
    // The text must stay inside the cell less the margin on each side.
    const QRect area = cell.adjusted(margin, 0, -margin, 0);
    const int width = fm.horizontalAdvance(text);
    // Too wide even for the whole area: the text starts at the left and is elided.
    if (width > area.width())
        return {area.left(), fm.elidedText(text, Qt::ElideRight, area.width()), true};
    const int point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    // The place of the decimal point: offset counted from the cell's right edge, or a third of the
    // width in from the right when offset is 0. E.g. a cell at 0 with width 90 (right 89) and
    // offset 0 gives pointX = 89 - 30 = 59.
    const int pointX = cell.right() + (offset != 0 ? offset : -cell.width() / 3);
    // The integer part ends at pointX; a value without '.' counts as all integer part, so it ends
    // there too.
    int x = pointX - fm.horizontalAdvance(whole);
    // Pulled left so the text ends inside the area, then right so it does not start before it.
    // E.g. area 3..86, text 40 wide, integer part 50 wide, pointX 59: x = 9, min(9, 47) = 9,
    // max(9, 3) = 9.
    x = qMin(x, area.right() + 1 - width);
    x = qMax(x, area.left());
    return {x, text, false};
}

// Draws the cells of a row list: decimal-aligned columns with every value shown whole where it
// fits, and no focus frame on a single cell, since the list moves by rows.
class RowDelegate final : public QStyledItemDelegate {
  public:
    explicit RowDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // Cleared for every cell, decimal or not.
        opt.state &= ~QStyle::State_HasFocus;
        if (list_->ColumnAlignment(index.column()) != ColumnAlign::Decimal) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        // The style draws the cell's background and selection with empty text; the text is then
        // drawn at its decimal place by hand.
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const DecimalPlacement place = placement(opt, text, index.column());
        painter->save();
        painter->setFont(opt.font);
        // The colour follows the selection, as the style's own text would.
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // The clip keeps the text out of the neighbouring cells.
        painter->setClipRect(opt.rect);
        painter->drawText(
            QRect(place.x, opt.rect.top(), opt.rect.right() - place.x + 1, opt.rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, place.shown);
        painter->restore();
    }

    // A value cut to fit its column shows its whole text as a tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event && event->type() == QEvent::ToolTip && index.isValid() &&
            list_->ColumnAlignment(index.column()) == ColumnAlign::Decimal) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // placement gets the same inputs as in paint, so the tip appears exactly when the
            // painted value was cut.
            if (placement(opt, opt.text, index.column()).cut) {
                QToolTip::showText(event->globalPos(), opt.text, view, option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

  private:
    DecimalPlacement placement(const QStyleOptionViewItem& opt, const QString& text,
                               int column) const {
        // The side margin is the style's focus-frame margin plus one pixel.
        const int margin =
            StyleOf(opt)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        return placeDecimal(QFontMetrics(opt.font), opt.rect, margin, text,
                            list_->ColumnAlignmentOffset(column));
    }

    // The list that owns the delegate, read for each column's alignment and offset.
    ListBox* list_;
};

} // namespace

ListBox::ListBox(QWidget* parent) : QTableView(parent), model_(new ListModel(this)) {
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    verticalHeader()->hide();
    // Every row gets the font height plus 4 pixels; rowsPerPage counts with this size.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setGridStyle(Qt::DotLine);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control instead of walking its cells and rows.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every selection change passes here; selectionChangedByUser forwards it only when quiet_ is
    // not set.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChangedByUser(); });
    // While a drag is near an edge the list scrolls one step every 60 ms.
    dragScroll_.setInterval(60);
    connect(&dragScroll_, &QTimer::timeout, this, [this] { autoScrollDrag(); });
}

void ListBox::AddRow(const QString& text) {
    // A row of one cell.
    model_->appendRow({text});
}

void ListBox::AddRow(const QStringList& cells) {
    model_->appendRow(ListModel::Row(cells.begin(), cells.end()));
}

void ListBox::InsertRow(int at, const QStringList& cells) {
    model_->insertRow(at, ListModel::Row(cells.begin(), cells.end()));
}

void ListBox::RemoveRow(int row) {
    if (row < 0 || row >= ListCount())
        return;
    // Qt would select a neighbour of a removed selected row; the list's rule is "none selected".
    quiet_ = true;
    if (Selected(row))
        selectionModel()->clear();
    // Removing a row reports no change, even when its selection was cleared.
    model_->removeRowAt(row);
    quiet_ = false;
}

void ListBox::DeleteAllRows() {
    quiet_ = true;
    // Clearing first, with quiet_ set, keeps the model reset from reporting a selection change;
    // nothing is reported.
    selectionModel()->clear();
    model_->clear();
    quiet_ = false;
    horizontalScrollBar()->setValue(0);
}

// The rows are moved into the model, not copied; no change is reported.
void ListBox::SetRows(QVector<ListModel::Row> rows) {
    quiet_ = true;
    selectionModel()->clear();
    model_->setRows(std::move(rows));
    quiet_ = false;
    // A new content starts at the left edge, where the code columns are.
    horizontalScrollBar()->setValue(0);
}

// The lowest selected row, or -1 with none; with multiple selection it is the first in row order,
// not the one clicked last.
int ListBox::ListIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    int first = rows.first().row();
    for (const QModelIndex& i : rows)
        first = qMin(first, i.row());
    return first;
}

// A row out of range, such as -1, clears the selection. onChange runs once in either case, even
// when the selection did not change.
void ListBox::SetListIndex(int row) {
    quiet_ = true;
    if (row >= 0 && row < ListCount()) {
        const QModelIndex i = model_->index(row, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
        scrollTo(i);
    } else {
        selectionModel()->clear();
    }
    quiet_ = false;
    runChange();
}

bool ListBox::Selected(int row) const {
    return row >= 0 && row < ListCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::SetSelected(int row, bool selected) {
    if (row < 0 || row >= ListCount())
        return;
    quiet_ = true;
    const QModelIndex i = model_->index(row, 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    // In single selection, selecting replaces the old row, while deselecting removes only this
    // one. E.g. with row 3 selected, SetSelected(5, true) leaves only row 5 selected.
    if (selectionMode() == QAbstractItemView::SingleSelection && selected)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    selectionModel()->select(i, flags);
    if (selected) {
        // NoUpdate moves the current row without touching the selection, so the keys go on from
        // the row just selected.
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        scrollTo(i);
    }
    quiet_ = false;
    runChange();
}

void ListBox::SetColumnCount(int count) {
    model_->setVisibleColumns(count);
    applyWidths();
}

void ListBox::SetColumnWidths(const QString& widths) {
    widths_ = widths;
    applyWidths();
}

void ListBox::SetColumnWidth(int column, int pixels) {
    // A column out of range is ignored.
    if (column >= 0 && column < ColumnCount())
        setColumnWidth(column, pixels);
}

void ListBox::SetColumnAlignmentOffset(int column, int offset) {
    if (column < 0)
        return;
    // New entries are 0, which puts the point a third of the width in from the right.
    if (column >= offsets_.size())
        offsets_.resize(column + 1, 0);
    offsets_[column] = offset;
}

int ListBox::ColumnAlignmentOffset(int column) const {
    return column >= 0 && column < offsets_.size() ? offsets_[column] : 0;
}

bool ListBox::HasHeading() const {
    return !horizontalHeader()->isHidden();
}

void ListBox::SetHasHeading(bool on) {
    horizontalHeader()->setVisible(on);
}

void ListBox::SetMultipleSelection(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

void ListBox::DropRow(int from, int to) {
    // to is a gap from 0 to ListCount(): gap k lies before row k. Gap from and gap from + 1 would
    // leave the row where it is, so nothing happens.
    if (from < 0 || from >= ListCount() || to < 0 || to > ListCount() || to == from ||
        to == from + 1)
        return;
    // onDragReorderRows has the first say; true means it handled the move and the model is left
    // alone.
    if (onDragReorderRows && onDragReorderRows(from, to))
        return;
    const int selected = ListIndex();
    quiet_ = true;
    model_->moveRows(QModelIndex(), from, 1, QModelIndex(), to);
    if (selected >= 0) {
        // The selection stays on the row the user chose, at that row's new place.
        int at = selected;
        // Trace with rows 0..4: from 1, to 4 puts the dragged row at 3, and a selected row 2 or 3
        // moves up one; from 3, to 1 puts it at 1, and a selected row 1 or 2 moves down one.
        if (selected == from)
            at = to > from ? to - 1 : to;
        else if (from < selected && selected < to)
            --at;
        else if (to <= selected && selected < from)
            ++at;
        const QModelIndex i = model_->index(at, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    }
    // The move reports no change, since the same row stays selected.
    quiet_ = false;
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The horizontal scroll is kept, so going to a row never scrolls sideways.
    const int x = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(x);
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Percentage widths depend on the viewport width, so they are applied again on each resize.
    applyWidths();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    // A new press ends any drag still going.
    endDrag();
    if (dragReorder_ && event->button() == Qt::LeftButton) {
        // rowAt gives -1 below the last row, so a press on empty space starts no drag.
        dragFrom_ = rowAt(event->position().toPoint().y());
        pressPos_ = event->position().toPoint();
    }
    // The press selects the row as a click does: a dragged row is one the user chose.
    QTableView::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ >= 0 && (event->buttons() & Qt::LeftButton)) {
        // The view never sees these moves: it would select the rows the pointer passes over.
        const QPoint at = event->position().toPoint();
        // The drag starts only once the pointer has moved the platform's drag distance; smaller
        // moves do nothing.
        if (!dragging_ && (at - pressPos_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_)
            followDrag(at);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        followDrag(event->position().toPoint());
        // The row and gap are read before endDrag resets them; a release outside the viewport has
        // no gap and drops nothing.
        const int from = dragFrom_;
        const int gap = dropGap_;
        endDrag();
        if (gap >= 0)
            DropRow(from, gap);
        return;
    }
    // A press that never became a drag is forgotten and the view handles the release.
    dragFrom_ = -1;
    QTableView::mouseReleaseEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    if (dragging_) {
        // Escape drops nothing; other keys wait for the drag to end.
        if (event->key() == Qt::Key_Escape)
            endDrag();
        // Every key is swallowed during a drag.
        return;
    }
    const int last = ListCount() - 1;
    // The current row when it is selected, else the lowest selected row; -1 with none.
    const int current = currentIndex().isValid() && Selected(currentIndex().row())
                            ? currentIndex().row()
                            : ListIndex();
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right scroll sideways instead of moving between cells.
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        target = current - rowsPerPage();
        break;
    case Qt::Key_PageDown:
        // With nothing selected Down gives 0 (-1 + 1), PageDown 0, and Up and PageUp go below 0
        // and are bounded to 0; End gives the last row.
        target = current < 0 ? 0 : current + rowsPerPage();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    // An empty list ignores the key.
    if (last < 0)
        return;
    // quiet_ is not set here, so the change reaches onChange through the selection connection.
    selectRowByUser(qBound(0, target, last));
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Qt gives a list without a selection a current cell on focus, from which Down would
    // start; the list keeps no cursor apart from its selected row.
    if (currentIndex().isValid() && !Selected(currentIndex().row()))
        selectionModel()->clearCurrentIndex();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    // Losing focus ends a drag without dropping.
    if (dragging_)
        endDrag();
    QTableView::focusOutEvent(event);
}

void ListBox::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The drop line is drawn only during a drag over a gap.
    if (!dragging_ || dropGap_ < 0 || ListCount() == 0)
        return;
    const int last = ListCount() - 1;
    // The gap after the last row is drawn at that row's bottom; e.g. three rows 20 high from y 0
    // put gap 1 at 20 and gap 3 at 60.
    const int y = dropGap_ <= last ? rowViewportPosition(dropGap_)
                                   : rowViewportPosition(last) + rowHeight(last);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

void ListBox::selectRowByUser(int row) {
    const QModelIndex i = model_->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    scrollTo(i);
}

int ListBox::rowsPerPage() const {
    // Counted from the default row height, not the rows shown; both qMax keep a page at least one
    // row and the division away from 0.
    const int height = qMax(1, verticalHeader()->defaultSectionSize());
    return qMax(1, viewport()->height() / height);
}

// Above the rows gives gap 0 and below them gap ListCount(); in a row, the lower half gives the
// gap after it. E.g. rows 20 high: y 35 lies in row 1 (20..39) and 35 > 30, so gap 2.
int ListBox::gapAt(int y) const {
    const int row = rowAt(y);
    if (row < 0)
        return y < 0 ? 0 : ListCount();
    return y > rowViewportPosition(row) + rowHeight(row) / 2 ? row + 1 : row;
}

void ListBox::followDrag(QPoint at) {
    dragPos_ = at;
    const QRect area = viewport()->rect();
    // A pointer outside the viewport has no gap, so a release there drops nothing.
    dropGap_ = area.contains(at) ? gapAt(at.y()) : -1;
    const int margin = autoScrollMargin();
    // Near means inside the viewport and within autoScrollMargin of its top or bottom.
    const bool nearEdge =
        area.contains(at) && (at.y() < margin || at.y() >= area.height() - margin);
    // The timer is started only once and stopped as soon as the pointer leaves the edge.
    if (nearEdge && !dragScroll_.isActive())
        dragScroll_.start();
    else if (!nearEdge)
        dragScroll_.stop();
    viewport()->update();
}

void ListBox::autoScrollDrag() {
    QScrollBar* bar = verticalScrollBar();
    // The half of the viewport the pointer is in sets the direction.
    if (dragPos_.y() < viewport()->height() / 2)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The rows under the pointer changed with the scroll, so the gap is found again.
    followDrag(dragPos_);
}

void ListBox::endDrag() {
    dragScroll_.stop();
    // Repaints only when a drop line may be showing, to erase it.
    if (dragging_)
        viewport()->update();
    dragging_ = false;
    dragFrom_ = -1;
    dropGap_ = -1;
}

void ListBox::applyWidths() {
    // An empty spec leaves the widths as they are.
    if (widths_.trimmed().isEmpty())
        return;
    // One entry per column, in pixels or in percent of the viewport width: "50,30%" with a
    // 400-pixel viewport gives 50 and 120. Entries beyond the column count are ignored, and
    // entries that are 0, negative or not numbers leave their column alone.
    const QStringList parts = widths_.split(QLatin1Char(','));
    const int available = viewport()->width();
    for (int c = 0; c < parts.size() && c < ColumnCount(); ++c) {
        QString w = parts[c].trimmed();
        int pixels;
        if (w.endsWith(QLatin1Char('%')))
            pixels = int(available * w.chopped(1).toDouble() / 100.0);
        else
            pixels = w.toInt();
        if (pixels > 0)
            setColumnWidth(c, pixels);
    }
}

void ListBox::selectionChangedByUser() {
    // Changes made by code under quiet_ are not reported here.
    if (!quiet_)
        runChange();
}

void ListBox::runChange() {
    // An unset onChange makes a change report nothing.
    if (onChange)
        onChange();
}

} // namespace nx
