#pragma once

// A drag as a mouse makes it on a widget: a real press, several moves with the left button held,
// a real release. Qt Test's mouseMove carries no button state, so the moves are mouse events of
// their own, with the button held.
#include "platform/lists/ListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace nx::test {

inline void MoveHeld(QWidget* target, QPoint from, QPoint to, int steps = 6) {
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
}

// Press at `from`, move to `to` in steps, release there. `whileHeld` runs before the release.
template <class F> void MouseDrag(QWidget* target, QPoint from, QPoint to, F whileHeld) {
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    MoveHeld(target, from, to);
    whileHeld();
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
}

inline void MouseDrag(QWidget* target, QPoint from, QPoint to) {
    MouseDrag(target, from, to, [] {});
}

// A point in a list's viewport named as a drag test names it: "upper half of R", "lower half
// of R", "below the rows" (inside the list), or outside it: "above the list", "right of the
// list", "below the list". A null point for an unknown name.
inline QPoint ListPoint(const nx::ListBox* list, const QString& where) {
    const auto rowRect = [&](int row) { return list->visualRect(list->model().index(row, 0)); };
    const int x = rowRect(0).center().x();
    const int last = list->ListCount() - 1;
    const QRect area = list->viewport()->rect();
    if (where.startsWith(QLatin1String("upper half of ")))
        return QPoint(x, rowRect(where.back().digitValue()).top() + 2);
    if (where.startsWith(QLatin1String("lower half of ")))
        return QPoint(x, rowRect(where.back().digitValue()).bottom() - 2);
    if (where == QLatin1String("below the rows"))
        return QPoint(x, rowRect(last).bottom() + 30);
    if (where == QLatin1String("above the list"))
        return QPoint(x, -40);
    if (where == QLatin1String("right of the list"))
        return QPoint(area.width() + 40, rowRect(last).center().y());
    if (where == QLatin1String("below the list"))
        return QPoint(x, area.height() + 40);
    return {};
}

} // namespace nx::test
