#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

namespace nx {

// The part of a widget on screen, in its own coordinates: a scroll area around it (the window's
// content, smaller than its design) may cut it where its own edges don't. The whole widget while
// it is not shown.
QRect VisiblePart(const QWidget* widget);

// Tells when the part of a widget on screen changes: when the widget or one of its parents is
// moved or resized, as the window's content scrolls or the window changes its size.
class VisiblePartWatcher final : public QObject {
  public:
    VisiblePartWatcher(QWidget* widget, std::function<void()> changed);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchParents();

    QWidget* widget_;
    std::function<void()> changed_;
    QRect part_;
};

// The value of a scroll bar showing `view` units that brings [start, start + length) into view
// with the least move, or its start where it is longer than the view.
int ScrollValueToShow(int value, int view, int start, int length);

// Scrolls the scroll areas around a widget, the window's content among them, up or down as far as
// brings `rect` of the widget into view.
void ScrollIntoWindowView(QWidget* widget, const QRect& rect);

} // namespace nx
