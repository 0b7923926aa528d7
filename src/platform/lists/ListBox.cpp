#include "platform/lists/ListBox.h"

#include "platform/lists/HeadingView.h"
#include "platform/lists/RowDelegate.h"
#include "platform/lists/VisiblePart.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace nx {

ListBox::ListBox(QWidget* parent) : QTableView(parent), model_(new ListModel(this)) {
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setHorizontalHeader(new HeadingView(this));
    verticalHeader()->hide();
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
    // Sideways by whole columns, so the first column shown is whole: a column cut at the near
    // edge would show the last digits of its numbers, which read as other numbers.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChangedByUser(); });
    dragScroll_.setInterval(60);
    connect(&dragScroll_, &QTimer::timeout, this, [this] { autoScrollDrag(); });
    // The window's content scrolling past the list moves its pixels, as the list's own scrolling
    // does: the cells and headings at the new edges are drawn again for them. The rows' part is
    // watched, not the list's: the list's own part leaves out what its children cover, and of a
    // list cut at its top and bottom only a frame line or nothing is left.
    new VisiblePartWatcher(viewport(), [this] { redrawEdges(); });
}

void ListBox::AddRow(const QString& text) {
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
    model_->removeRowAt(row);
    quiet_ = false;
}

void ListBox::DeleteAllRows() {
    quiet_ = true;
    selectionModel()->clear();
    model_->clear();
    quiet_ = false;
    horizontalScrollBar()->setValue(0);
}

void ListBox::SetRows(QVector<ListModel::Row> rows) {
    quiet_ = true;
    selectionModel()->clear();
    model_->setRows(std::move(rows));
    quiet_ = false;
    // A new content starts at its top-left, where the first rows and the code columns are.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

int ListBox::ListIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    int first = rows.first().row();
    for (const QModelIndex& i : rows)
        first = qMin(first, i.row());
    return first;
}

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
    if (selectionMode() == QAbstractItemView::SingleSelection && selected)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    selectionModel()->select(i, flags);
    if (selected) {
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

void ListBox::SetWidthScale(double scale) {
    widthScale_ = scale > 0 ? scale : 1.0;
    applyWidths();
}

void ListBox::SetColumnWidths(const QString& widths) {
    widths_ = widths;
    applyWidths();
}

void ListBox::SetColumnWidth(int column, int pixels) {
    if (column >= 0 && column < ColumnCount())
        setColumnWidth(column, pixels);
}

void ListBox::SetColumnAlignmentOffset(int column, int offset) {
    if (column < 0)
        return;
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
    if (from < 0 || from >= ListCount() || to < 0 || to > ListCount() || to == from ||
        to == from + 1)
        return;
    if (onDragReorderRows && onDragReorderRows(from, to))
        return;
    // A press selects the row it drags, so no other row can be selected here.
    const bool chosen = Selected(from);
    quiet_ = true;
    model_->moveRows(QModelIndex(), from, 1, QModelIndex(), to);
    if (chosen) {
        // The selection stays on the row the user chose, at that row's new place.
        const QModelIndex i = model_->index(to > from ? to - 1 : to, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    }
    quiet_ = false;
    if (onRowMoved)
        onRowMoved();
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int x = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(x);
    // The window's content too, as it brings a control into view: a row chosen below the
    // window's edge would be chosen unseen.
    if (index.isValid())
        ScrollIntoWindowView(viewport(), rowRect(index.row()));
}

QRect ListBox::rowRect(int row) const {
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)) &
           viewport()->rect();
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Qt repaints the current cell only; the row keys move from is framed whole.
    for (const QModelIndex& i : {previous, current})
        if (i.isValid())
            viewport()->update(rowRect(i.row()));
}

void ListBox::redrawEdges() {
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyWidths();
}

void ListBox::updateGeometries() {
    QTableView::updateGeometries();
    showFirstColumnWhole();
}

void ListBox::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    showFirstColumnWhole();
    // Scrolling moves the drawn pixels and draws only the strip that comes into view, but a cell
    // or heading at an edge is drawn as its place allows (whole, "#" or "…"), and the focus
    // frame stays at the list's edges: they are drawn again in place.
    if (dx != 0)
        redrawEdges();
    else if (hasFocus())
        viewport()->update();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (dragReorder_ && (event->buttons() & ~event->button())) {
        cancelGesture(); // another button: the rest of the gesture does nothing
        return;
    }
    endDrag();
    gesture_ = Gesture::None;
    const int row = rowAt(event->position().toPoint().y());
    if (extendsFromAnchor(event) && row >= 0) {
        // Qt's own press would extend from the last row clicked, not from the row a key chose.
        shiftPress_ = true;
        extendSelectionTo(cursorRow(), row);
        return;
    }
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = row;
    // The press selects the row as a click does: a dragged row is one the user chose.
    QTableView::mousePressEvent(event);
    if (dragReorder_ && event->button() == Qt::LeftButton) {
        gesture_ = Gesture::Live;
        dragFrom_ = row;
        pressPos_ = event->position().toPoint();
    }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click may drag its row too, never sweep a selection.
    if (dragReorder_)
        mousePressEvent(event);
    else
        QTableView::mouseDoubleClickEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        endDrag(); // the release went elsewhere
        gesture_ = Gesture::None;
        shiftPress_ = false;
    }
    if (shiftPress_) {
        // The view never saw the press: the moves extend from the anchor too.
        if (const int row = rowAt(event->position().toPoint().y()); row >= 0)
            extendSelectionTo(cursorRow(), row);
        return;
    }
    if (dragReorder_ && event->buttons() != Qt::NoButton) {
        // The view never sees these moves: it would select the rows the pointer passes over,
        // also once the gesture was cancelled and its button is still held.
        if (gesture_ != Gesture::Live || dragFrom_ < 0 || !(event->buttons() & Qt::LeftButton))
            return;
        const QPoint at = event->position().toPoint();
        if (!dragging_ && (at - pressPos_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_)
            followDrag(at);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (shiftPress_) {
        shiftPress_ = event->buttons() != Qt::NoButton;
        return;
    }
    const QPoint at = event->position().toPoint();
    if (dragging_ && event->button() == Qt::LeftButton) {
        followDrag(at);
        const int from = dragFrom_;
        const int gap = dropGap_;
        endDrag();
        gesture_ = Gesture::None;
        if (gap >= 0)
            DropRow(from, gap);
        return;
    }
    // Only a click reaches the view: it would select the row under any other release.
    const bool click = gesture_ == Gesture::Live && rowAt(at.y()) == dragFrom_;
    endDrag();
    if (event->buttons() == Qt::NoButton)
        gesture_ = Gesture::None;
    if (!dragReorder_ || click)
        QTableView::mouseReleaseEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    if (gesture_ == Gesture::Live && event->key() == Qt::Key_Escape) {
        cancelGesture();
        return;
    }
    const int last = ListCount() - 1;
    const int current = cursorRow();
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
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
    // A key that moves the selection ends a drag, or a press that might become one, whether
    // or not the drag has started: the release then moves nothing.
    cancelGesture();
    if (last < 0)
        return;
    target = qBound(0, target, last);
    const bool multiple = selectionMode() == ExtendedSelection;
    if (multiple && (event->modifiers() & Qt::ControlModifier))
        moveCursorTo(target);
    else if (multiple && (event->modifiers() & Qt::ShiftModifier))
        extendSelectionTo(current, target);
    else
        selectRowByUser(target);
}

void ListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCursor = currentIndex().isValid();
    QTableView::focusInEvent(event);
    viewport()->update(); // the focus frame
    // Qt gives a list without a current row one on focus, from which Down would start; only
    // the user's clicks and keys place the row keys move from.
    if (!hadCursor && currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    cancelGesture();
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event) {
    paintedPart_ = VisiblePart(viewport());
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    if (hasFocus())
        drawFocusFrame(painter);
    if (hasFocus() && selectionMode() == ExtendedSelection && currentIndex().isValid())
        drawCursorFrame(painter, currentIndex().row());
    if (!dragging_ || dropGap_ < 0 || ListCount() == 0)
        return;
    const int last = ListCount() - 1;
    const int y = dropGap_ <= last ? rowViewportPosition(dropGap_)
                                   : rowViewportPosition(last) + rowHeight(last);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

void ListBox::timerEvent(QTimerEvent* event) {
    // The view's timers scroll towards a held pointer near an edge, also sideways: a press
    // never scrolls a list sideways, only the user does.
    const int x = horizontalScrollBar()->value();
    QTableView::timerEvent(event);
    horizontalScrollBar()->setValue(x);
}

void ListBox::showFirstColumnWhole() {
    QHeaderView* header = horizontalHeader();
    const QScrollBar* bar = horizontalScrollBar();
    int offset = 0;
    if (bar->maximum() > 0 && header->count() > 0) {
        offset =
            header->sectionPosition(header->logicalIndex(qMin(bar->value(), header->count() - 1)));
        // Qt ends with the last column at the right edge, which cuts the first column shown
        // unless the last one is wider than the list: then it is read to its end.
        if (bar->value() == bar->maximum())
            offset = qMax(offset, header->length() - viewport()->width());
    }
    if (header->offset() == offset)
        return;
    header->setOffset(offset);
    redrawEdges();
}

void ListBox::drawFocusFrame(QPainter& painter) const {
    // A frame two pixels wide round the rows, as the style draws a focus frame: the style's
    // filling of the inside would tint every row.
    const QRect outer = viewport()->rect();
    const QRect inner = outer.adjusted(2, 2, -2, -2);
    painter.save();
    painter.setClipRegion(QRegion(outer).subtracted(inner));
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(QPalette::Base);
    // Shown however the focus came, by mouse as well as by keyboard: keys act on this list.
    frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    for (const QRect& r : {outer, outer.adjusted(1, 1, -1, -1)}) {
        frame.rect = r;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
    painter.restore();
}

void ListBox::drawCursorFrame(QPainter& painter, int row) const {
    const int last = ColumnCount() - 1;
    const int right = qMin(columnViewportPosition(last) + columnWidth(last), viewport()->width());
    const QRect outer =
        QRect(0, rowViewportPosition(row), right, rowHeight(row)).adjusted(2, 0, -2, 0);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = outer;
    frame.backgroundColor = palette().color(QPalette::Base);
    frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // Only the frame: the style's filling of the inside would hide whether the row is selected.
    painter.save();
    painter.setClipRegion(QRegion(outer).subtracted(outer.adjusted(1, 1, -1, -1)));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    painter.restore();
}

int ListBox::cursorRow() const {
    return currentIndex().isValid() ? currentIndex().row() : ListIndex();
}

bool ListBox::extendsFromAnchor(const QMouseEvent* event) const {
    return selectionMode() == ExtendedSelection && event->button() == Qt::LeftButton &&
           (event->modifiers() & Qt::ShiftModifier);
}

void ListBox::selectRowByUser(int row) {
    anchor_ = row;
    const QModelIndex i = model_->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                             QItemSelectionModel::Rows);
    scrollTo(i);
}

void ListBox::moveCursorTo(int row) {
    anchor_ = row;
    const QModelIndex i = model_->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    scrollTo(i);
}

void ListBox::extendSelectionTo(int current, int row) {
    if (anchor_ < 0 || anchor_ >= ListCount())
        anchor_ = current >= 0 ? current : row;
    const QItemSelection rows(model_->index(qMin(anchor_, row), 0),
                              model_->index(qMax(anchor_, row), model_->columnCount() - 1));
    // As in a Qt list, the range replaces the one the last click or key made, and the rows
    // chosen before it with Ctrl stay chosen.
    selectionModel()->select(rows, QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    const QModelIndex i = model_->index(row, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    scrollTo(i);
}

int ListBox::rowsPerPage() const {
    const int height = qMax(1, verticalHeader()->defaultSectionSize());
    return qMax(1, viewport()->height() / height);
}

int ListBox::gapAt(int y) const {
    const int row = rowAt(y);
    if (row < 0)
        return y < 0 ? 0 : ListCount();
    return y > rowViewportPosition(row) + rowHeight(row) / 2 ? row + 1 : row;
}

void ListBox::followDrag(QPoint at) {
    dragPos_ = at;
    const QRect area = viewport()->rect();
    dropGap_ = area.contains(at) ? gapAt(at.y()) : -1;
    const int margin = autoScrollMargin();
    const bool nearEdge =
        area.contains(at) && (at.y() < margin || at.y() >= area.height() - margin);
    if (nearEdge && !dragScroll_.isActive())
        dragScroll_.start();
    else if (!nearEdge)
        dragScroll_.stop();
    viewport()->update();
}

void ListBox::autoScrollDrag() {
    QScrollBar* bar = verticalScrollBar();
    if (dragPos_.y() < viewport()->height() / 2)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    followDrag(dragPos_);
}

void ListBox::endDrag() {
    dragScroll_.stop();
    if (dragging_)
        viewport()->update();
    dragging_ = false;
    dragFrom_ = -1;
    dropGap_ = -1;
}

void ListBox::cancelGesture() {
    endDrag();
    if (gesture_ == Gesture::Live)
        gesture_ = Gesture::Spent;
}

void ListBox::applyWidths() {
    if (widths_.trimmed().isEmpty())
        return;
    const QStringList parts = widths_.split(QLatin1Char(','));
    const int available = viewport()->width();
    for (int c = 0; c < parts.size() && c < ColumnCount(); ++c) {
        QString w = parts[c].trimmed();
        int pixels;
        if (w.endsWith(QLatin1Char('%')))
            pixels = int(available * w.chopped(1).toDouble() / 100.0);
        else
            pixels = Scaled(w.toInt());
        if (pixels > 0)
            setColumnWidth(c, pixels);
    }
}

void ListBox::selectionChangedByUser() {
    if (quiet_)
        return;
    // A key that changes the selection while the button is down ends that press's gesture.
    cancelGesture();
    runChange();
}

void ListBox::runChange() {
    if (onChange)
        onChange();
}

} // namespace nx
