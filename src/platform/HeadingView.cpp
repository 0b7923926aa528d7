/*
 * A horizontal header that elides each section's text to the width the style gives its label, and
 * shows the whole heading as a tip where that text is cut. shownHeading reads the text back
 * through the same override, so viewportEvent can compare it with the model's heading.
 */
#include "platform/HeadingView.h"

#include "platform/WholeTextTip.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStyleOption>

namespace nx {

HeadingView::HeadingView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As the header a table view makes for itself.
    setSectionsClickable(true);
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
    // The label room depends on the section's own rectangle, so a copy gets one; the style's own
    // eliding is then turned off so that it does not cut the text again.
    section.rect =
        QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
    option->text = QFontMetricsF(font()).elidedText(option->text, Qt::ElideRight, room);
    if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option))
        v2->textElideMode = Qt::ElideNone;
}

bool HeadingView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int column = logicalIndexAt(help->pos());
        const QString heading =
            model() ? model()->headerData(column, orientation()).toString() : QString();
        // A column whose text was not cut gets the default tip handling.
        if (column >= 0 && shownHeading(column) != heading) {
            const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
            ShowWholeText(help->globalPos(), heading, viewport(), section);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

} // namespace nx
