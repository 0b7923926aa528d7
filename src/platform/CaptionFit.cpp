/*
 * Grows a control's design rectangle so its caption fits the current font. For buttons it asks the
 * style how much of the design size is left for text; for labels it subtracts the margins. It then
 * measures the caption and adds any shortfall, keeping the rectangle centred on the design and
 * clamped to non-negative coordinates. Word-wrapped labels grow only in height. Controls that are
 * neither buttons nor labels, and empty captions, keep the design rectangle.
 */
#include "platform/CaptionFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace nx {
namespace {

struct CaptionRoom {
    QString text;
    int flags = Qt::TextSingleLine;
    QSize room;        // what the style leaves for the text in a control of the design size
    int breathing = 0; // space a push button keeps round its caption
};

// Default and auto-default push buttons are described as such, since the style can reserve extra
// frame for them. The button margin is kept as breathing room round the caption.
CaptionRoom ButtonRoom(const QAbstractButton* b, QSize size) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = QRect(QPoint(), size);
    opt.text = b->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int breathing = 0;
    if (qobject_cast<const QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (const auto* push = qobject_cast<const QPushButton*>(b)) {
        if (push->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault() || push->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        breathing = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
    }
    return {b->text(), Qt::TextSingleLine | Qt::TextShowMnemonic,
            b->style()->subElementRect(contents, &opt, b).size(), breathing};
}

CaptionRoom LabelRoom(const QLabel* l, QSize size) {
    const QMargins frame = l->contentsMargins();
    // A negative indent counts as zero; margin and indent are taken off both sides.
    const int margin = l->margin() + qMax(0, l->indent());
    const QSize room(size.width() - frame.left() - frame.right() - 2 * margin,
                     size.height() - frame.top() - frame.bottom() - 2 * margin);
    return {l->text(), l->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine), room};
}

} // namespace

QRect FitCaption(const QWidget* control, const QRect& design) {
    CaptionRoom c;
    if (const auto* b = qobject_cast<const QAbstractButton*>(control))
        c = ButtonRoom(b, design.size());
    else if (const auto* l = qobject_cast<const QLabel*>(control))
        c = LabelRoom(l, design.size());
    if (c.text.isEmpty())
        return design;
    // The very tall box lets wrapped text take the height it needs at the room's width; qMax keeps
    // that width at least 1.
    const QSize text =
        control->fontMetrics()
            .boundingRect(QRect(0, 0, qMax(1, c.room.width()), 100000), c.flags, c.text)
            .size();
    const bool wraps = c.flags & Qt::TextWordWrap;
    const int width =
        wraps ? design.width()
              : qMax(design.width(), design.width() - c.room.width() + text.width() + c.breathing);
    const int height = qMax(design.height(), design.height() - c.room.height() + text.height());
    // A width of 80 grown to 101 at left 10 moves left by (80-101)/2, which truncates to -10,
    // giving 0.
    QRect fitted(design.left() + (design.width() - width) / 2,
                 design.top() + (design.height() - height) / 2, width, height);
    // Centring can push a rectangle past the parent's top-left edge; the clamp keeps it at 0 and
    // lets it grow right or down instead.
    fitted.moveTopLeft(QPoint(qMax(0, fitted.left()), qMax(0, fitted.top())));
    return fitted;
}

} // namespace nx
