#include "platform/window/WholeTextTip.h"

#include "platform/text/FittedText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace nx {

namespace {

// A tip takes a text that looks like markup as rich text; a name from a database or a file is
// shown as typed, so "<b>" is no bold and "<img>" loads no picture.
QString AsTyped(const QString& lines) {
    return Qt::mightBeRichText(lines) ? Qt::convertFromPlainText(lines, Qt::WhiteSpacePre) : lines;
}

} // namespace

void ShowWholeText(const QPoint& globalPos, const QString& text, QWidget* widget,
                   const QRect& rect) {
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = widget->screen();
    // The tip's label keeps this margin on each side of its text, and is one pixel wider.
    const int margin =
        1 + widget->style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, widget);
    const QSize room = screen->availableGeometry().size() - QSize(2 * margin + 1, 2 * margin + 1);
    QToolTip::showText(globalPos, AsTyped(WrappedText(QToolTip::font(), text, room)), widget, rect);
}

} // namespace nx
