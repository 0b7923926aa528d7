#pragma once

// What the screen shows of a widget, as against what a fresh paint shows. On the offscreen
// platform a window's grab is its backing store, which keeps the pixels a scroll moved and no
// paint has drawn again since, as a real screen does.
#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

namespace nx::test {

// The pixels the screen shows where the widget is, other widgets over it included.
inline QImage ShownOnScreen(QWidget* widget) {
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The pixels where what the screen shows of the widget, once every paint asked for is done,
// differs from the widget painted again in place, in its coordinates.
inline QList<QPoint> StalePixels(QWidget* widget) {
    // A layout the view does later may ask for another paint.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    const QImage shown = ShownOnScreen(widget);
    widget->repaint();
    const QImage fresh = ShownOnScreen(widget);
    QList<QPoint> stale;
    if (shown == fresh || shown.size() != fresh.size())
        return shown == fresh ? stale : QList<QPoint>{QPoint(-1, -1)};
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (a[x] != b[x])
                stale << QPoint(x, y);
    }
    return stale;
}

} // namespace nx::test
