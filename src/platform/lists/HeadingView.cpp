#include "platform/lists/HeadingView.h"

#include "platform/lists/VisiblePart.h"
#include "platform/text/FittedText.h"
#include "platform/window/WholeTextTip.h"

#include <QHelpEvent>
#include <QStyleOption>

namespace nx {

HeadingView::HeadingView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the header a table view makes for itself.
    setSectionsClickable(true);
}

QRect HeadingView::sectionInView(int column) const {
    // A section the list's edge, or the window's around it, cuts is drawn in its part in view, as
    // if its column ended there, so that its heading ends in "…" where it is cut.
    const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
    const QRect view = VisiblePart(viewport());
    return section.adjusted(qMax(0, view.left() - section.left()), 0,
                            qMin(0, view.right() - section.right()), 0);
}

void HeadingView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QRect shown = sectionInView(logicalIndex);
    shown.setTop(rect.top());
    shown.setBottom(rect.bottom());
    QHeaderView::paintSection(painter, shown, logicalIndex);
}

QString HeadingView::shownHeading(int column) const {
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, column);
    return option.text;
}

void HeadingView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The text goes where the style puts a section's label.
    QStyleOptionHeader section = *option;
    section.rect = sectionInView(logicalIndex);
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
    option->text = ElidedText(font(), option->text, room, Qt::ElideRight);
    if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option))
        v2->textElideMode = Qt::ElideNone;
}

QSize HeadingView::sectionSizeFromContents(int logicalIndex) const {
    const QString heading =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const QString shown = ScreenLine(heading);
    if (shown == heading)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Qt's own measures the whole heading; no section is wider than the widest screen. As Qt's,
    // in the bold font a heading may be drawn in.
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    option.section = logicalIndex;
    QFont bold = font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    option.text = shown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

bool HeadingView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int column = logicalIndexAt(help->pos());
        const QString heading =
            model() ? model()->headerData(column, orientation()).toString() : QString();
        if (column >= 0 && shownHeading(column) != heading) {
            ShowWholeText(help->globalPos(), heading, viewport(), sectionInView(column));
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace nx
