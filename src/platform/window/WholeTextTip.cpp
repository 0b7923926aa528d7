#include "platform/window/WholeTextTip.h"

#include "platform/text/FittedText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

namespace nx {

void ShowWholeText(const QPoint& globalPos, const QString& text, QWidget* widget,
                   const QRect& rect) {
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = widget->screen();
    // The tip's label keeps this margin on each side of its text, and is one pixel wider.
    const int margin =
        1 + widget->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, widget);
    const QSize room = screen->availableGeometry().size() - QSize(2 * margin + 1, 2 * margin + 1);
    QToolTip::showText(globalPos, WrappedText(QToolTip::font(), text, room), widget, rect);
}

} // namespace nx
