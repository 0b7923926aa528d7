#include "platform/window/FittedLabel.h"

#include "platform/text/FittedText.h"
#include "platform/window/WholeTextTip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>

namespace nx {
namespace {

// The lines and whether they show less than the text.
FittedLines Fit(const QLabel& label, const QRect& room, Qt::TextElideMode elide) {
    if (label.wordWrap())
        return FitLines(label.font(), label.text(), room.size());
    const QString shown = FittedText(label.font(), label.text(), room.width(), elide);
    return {{shown}, shown != label.text()};
}

} // namespace

void FittedLabel::SetElideMode(Qt::TextElideMode mode) {
    elide_ = mode;
    update();
}

QStringList FittedLabel::shownLines() const {
    return Fit(*this, textRoom(), elide_).lines;
}

bool FittedLabel::isCut() const {
    return Fit(*this, textRoom(), elide_).cut;
}

QRect FittedLabel::textRoom() const {
    return contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
}

bool FittedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && isCut()) {
        ShowWholeText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this, rect());
        return true;
    }
    return Label::event(event);
}

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = textRoom();
    const QStringList lines = shownLines();
    const QFontMetrics fm(font());
    // Each line is drawn in a line's height of its own, so none is laid out again.
    const int height = fm.height() + int(lines.size() - 1) * fm.lineSpacing();
    int top = room.top();
    if (alignment() & Qt::AlignVCenter)
        top += (room.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top = room.bottom() + 1 - height;
    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    for (const QString& line : lines) {
        style()->drawItemText(&painter, QRect(room.left(), top, room.width(), fm.height()), flags,
                              palette(), isEnabled(), line, foregroundRole());
        top += fm.lineSpacing();
    }
}

} // namespace nx
