#pragma once

// What the screen shows of a widget, as against what a fresh paint shows. On the offscreen
// platform a window's grab is its backing store, which keeps the pixels a scroll moved and no
// paint has drawn again since, as a real screen does.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace nx::test {

// The pixels the screen shows where the widget is, other widgets over it included, in the
// widget's coordinates; black where the widget lies beyond its window's edges.
inline QImage ShownOnScreen(QWidget* widget) {
    const QRect place(widget->mapTo(widget->window(), QPoint()), widget->size());
    const QRect inWindow = place & widget->window()->rect();
    QImage shown(widget->size(), QImage::Format_RGB32);
    shown.fill(Qt::black);
    if (inWindow.isEmpty())
        return shown;
    const QImage grab = widget->screen()
                            ->grabWindow(widget->window()->winId(), inWindow.x(), inWindow.y(),
                                         inWindow.width(), inWindow.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shown);
    painter.drawImage(inWindow.topLeft() - place.topLeft(), grab);
    return shown;
}

// What the screen shows of the widget once every paint asked for is done, and the widget
// painted again in place.
struct ShownAndFresh {
    QImage shown;
    QImage fresh;
};

inline ShownAndFresh PaintedAgain(QWidget* widget) {
    // A layout the view does later may ask for another paint.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    ShownAndFresh both;
    both.shown = ShownOnScreen(widget);
    widget->repaint();
    both.fresh = ShownOnScreen(widget);
    return both;
}

// The pixels where the two differ, in the widget's coordinates.
inline QList<QPoint> Differences(const ShownAndFresh& both) {
    const QImage& shown = both.shown;
    const QImage& fresh = both.fresh;
    QList<QPoint> stale;
    if (shown == fresh)
        return stale;
    const bool sameSize = shown.size() == fresh.size();
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = sameSize ? reinterpret_cast<const QRgb*>(fresh.constScanLine(y)) : nullptr;
        for (int x = 0; x < shown.width(); ++x)
            if (!b || a[x] != b[x])
                stale << QPoint(x, y);
    }
    return stale;
}

} // namespace nx::test
