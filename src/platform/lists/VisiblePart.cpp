#include "platform/lists/VisiblePart.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace nx {

QRect VisiblePart(const QWidget* widget) {
    if (!widget->isVisible())
        return widget->rect();
    return widget->visibleRegion().boundingRect() & widget->rect();
}

VisiblePartWatcher::VisiblePartWatcher(QWidget* widget, std::function<void()> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)) {
    watchParents();
}

void VisiblePartWatcher::watchParents() {
    // Installing a filter again only moves it to the front.
    for (QWidget* w = widget_; w; w = w->parentWidget())
        w->installEventFilter(this);
}

bool VisiblePartWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        // The widget or one of its parents moved into other parents.
        watchParents();
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: {
        const QRect part = VisiblePart(widget_);
        if (part != part_) {
            part_ = part;
            changed_();
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int ScrollValueToShow(int value, int view, int start, int length) {
    if (length > view || start < value)
        return start;
    if (start + length > value + view)
        return start + length - view;
    return value;
}

void ScrollIntoWindowView(QWidget* widget, const QRect& rect) {
    if (!widget->isVisible())
        return;
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        const QRect target(widget->mapTo(area->widget(), rect.topLeft()), rect.size());
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(ScrollValueToShow(bar->value(), area->viewport()->height(), target.top(),
                                        target.height()));
    }
}

} // namespace nx
