#include "platform/lists/RowDelegate.h"

#include "platform/lists/ListBox.h"
#include "platform/lists/VisiblePart.h"
#include "platform/text/FittedText.h"
#include "platform/text/TextNumber.h"
#include "platform/window/WholeTextTip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>

namespace nx {
namespace {

QStyle* StyleOf(const QStyleOptionViewItem& opt) {
    return opt.widget ? opt.widget->style() : QApplication::style();
}

// The style keeps this much space between a cell's text and each of its sides.
int TextMargin(const QStyleOptionViewItem& opt) {
    return StyleOf(opt)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
}

// Where a decimal-aligned value is drawn: its decimal point at the column's alignment place
// when the whole value fits there, else moved as little as makes it fit, and shown in its cut
// form only when it is wider than the whole column.
struct DecimalPlacement {
    int x;
    QString shown;
};

DecimalPlacement PlaceDecimal(const QFont& font, const QRect& cell, int margin, const QString& text,
                              int offset) {
    const QRect area = cell.adjusted(margin, 0, -margin, 0);
    const QString shown = FittedText(font, text, area.width());
    if (shown != text)
        return {area.left(), shown};
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    const int point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const int pointX = cell.right() + (offset != 0 ? offset : -cell.width() / 3);
    int x = pointX - fm.horizontalAdvance(whole);
    x = qMin(x, area.right() + 1 - width);
    x = qMax(x, area.left());
    return {x, text};
}

// The part of a cell a list shows its value in. A cell the far edge of the list (or of the
// window's content around it) cuts shows its value in the part in view, as if its column ended
// there, so that a number shows whole or as "#" marks, never as its leading digits. At the near
// edge only a number does so (its last digits would read as another number); a text keeps its
// place, so its end can be read.
QRect CellInView(const QRect& cell, const QString& text, const QRect& view) {
    QRect shown = cell;
    if (shown.right() > view.right())
        shown.setRight(view.right());
    if (shown.left() < view.left() && IsStoredNumber(text))
        shown.setLeft(view.left());
    return shown;
}

// A line feed shows as a line separator, as Qt's own delegate shows it.
QString WithLineSeparators(QString text) {
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

RowDelegate::RowDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_HasFocus;
    initStyleOption(&opt, index);
    opt.rect = CellInView(opt.rect, opt.text, list_->PaintedPart());
    // A cell wholly beyond the part on screen shows nothing; its mark would land on the cell
    // before it.
    if (opt.rect.width() <= 0)
        return;
    if (list_->ColumnAlignment(index.column()) == ColumnAlign::Decimal) {
        paintDecimal(painter, opt, index.column());
        return;
    }
    opt.text = WithLineSeparators(FittedText(opt.font, opt.text, textRoom(opt)));
    StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

void RowDelegate::paintDecimal(QPainter* painter, QStyleOptionViewItem opt, int column) const {
    const QString text = opt.text;
    opt.text.clear();
    StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const DecimalPlacement place =
        PlaceDecimal(opt.font, opt.rect, TextMargin(opt), text,
                     list_->Scaled(list_->ColumnAlignmentOffset(column)));
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    painter->setClipRect(opt.rect);
    painter->drawText(
        QRect(place.x, opt.rect.top(), opt.rect.right() - place.x + 1, opt.rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, WithLineSeparators(place.shown));
    painter->restore();
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.rect = CellInView(opt.rect, opt.text, VisiblePart(list_->viewport()));
        const int room = list_->ColumnAlignment(index.column()) == ColumnAlign::Decimal
                             ? opt.rect.width() - 2 * TextMargin(opt)
                             : textRoom(opt);
        if (FittedText(opt.font, opt.text, room) != opt.text) {
            ShowWholeText(event->globalPos(), opt.text, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Qt's own measures the whole text; no column is wider than the widest screen.
    opt.text = WithLineSeparators(ScreenLine(opt.text));
    return StyleOf(opt)->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
}

QString RowDelegate::displayText(const QVariant& value, const QLocale&) const {
    // Qt's own copies the whole text to turn its line feeds into line separators: paint() does
    // that to the part it shows.
    return value.toString();
}

int RowDelegate::textRoom(QStyleOptionViewItem opt) const {
    // The style measures the text to place it; a line of the screen places it alike.
    opt.text = ScreenLine(opt.text);
    const QRect text = StyleOf(opt)->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    return text.width() - 2 * TextMargin(opt);
}

} // namespace nx
