// The user's keys and mouse on a list box: they move by rows, never by cells, and a drag moves
// a row without touching the selection.
#include "platform/lists/ListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace nx {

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

void ListBox::timerEvent(QTimerEvent* event) {
    // The view's timers scroll towards a held pointer near an edge, also sideways: a press
    // never scrolls a list sideways, only the user does.
    const int x = horizontalScrollBar()->value();
    QTableView::timerEvent(event);
    horizontalScrollBar()->setValue(x);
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

} // namespace nx
