// What a list box draws beyond Qt's cells, and what it draws again after a scroll: Qt moves the
// pixels and draws only the strip that comes into view.
#include "platform/lists/ListBox.h"

#include "platform/lists/VisiblePart.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace nx {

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

} // namespace nx
