#include "platform/window/Anchors.h"

#include <QEvent>
#include <QWidget>

namespace nx {

Anchors::Anchors(QWidget* parent, QSize designSize)
    : QObject(parent), parent_(parent), design_(designSize) {
    parent->installEventFilter(this);
}

void Anchors::place(QWidget* child, QRect designRect, int anchors) {
    items_.push_back({child, designRect, anchors});
    child->setGeometry(designRect);
}

void Anchors::apply() {
    // Never below the design size: a parent held smaller shows part of its controls, as a
    // window's scrolling content does, rather than squeezing them over each other.
    const int dw = qMax(0, parent_->width() - design_.width());
    const int dh = qMax(0, parent_->height() - design_.height());
    for (const Item& item : items_) {
        QRect r = item.rect;
        if ((item.anchors & LockRight) && (item.anchors & LockLeft))
            r.setWidth(qMax(0, r.width() + dw));
        else if (item.anchors & LockRight)
            r.moveLeft(r.left() + dw);
        if ((item.anchors & LockBottom) && (item.anchors & LockTop))
            r.setHeight(qMax(0, r.height() + dh));
        else if (item.anchors & LockBottom)
            r.moveTop(r.top() + dh);
        item.widget->setGeometry(r);
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace nx
