#include "platform/text/FittedText.h"

// Whether a text is a number is decided by the reader the figures are read with.
#include "platform/text/TextNumber.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextLayout>

namespace nx {
namespace {

constexpr QChar Ellipsis(0x2026);

QString WithoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar::LineSeparator))
        text.chop(1);
    return text;
}

// Where each line of the wrapped text starts.
QList<qsizetype> LineStarts(const QFont& font, const QString& text, qreal width) {
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<qsizetype> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    return starts;
}

QStringList LinesOf(const QString& text, const QList<qsizetype>& starts, qsizetype count) {
    QStringList lines;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        lines << WithoutTrailingBlanks(text.mid(starts[i], end - starts[i]));
    }
    return lines;
}

} // namespace

QString FittedText(const QFont& font, const QString& text, qreal room, Qt::TextElideMode elide) {
    // Measured as the style lays text out, in fractions of a pixel, so it never cuts again.
    const QFontMetricsF fm(font);
    if (fm.horizontalAdvance(text) <= room)
        return text;
    if (!IsStoredNumber(text)) {
        // Where not even the mark fits, the mark alone still tells that a text is there.
        const QString cut = fm.elidedText(text, elide, room);
        return cut.isEmpty() ? QString(Ellipsis) : cut;
    }
    QString marks(qMax(1, int(room / qMax(1.0, fm.horizontalAdvance(QLatin1Char('#'))))),
                  QLatin1Char('#'));
    while (marks.size() > 1 && fm.horizontalAdvance(marks) > room)
        marks.chop(1);
    return marks;
}

FittedLines FitLines(const QFont& font, const QString& text, QSize room) {
    if (IsStoredNumber(text)) {
        const QString shown = FittedText(font, text, room.width());
        return {{shown}, shown != text};
    }
    const QFontMetricsF fm(font);
    // Counted in whole pixels, as the lines are placed.
    const QFontMetrics pixels(font);
    const qsizetype fitting = 1 + qMax(0, (room.height() - pixels.height()) / pixels.lineSpacing());
    const QList<qsizetype> starts = LineStarts(font, text, room.width());
    if (starts.size() <= fitting)
        return {LinesOf(text, starts, starts.size()), false};

    FittedLines fitted{LinesOf(text, starts, fitting - 1), true};
    // The last line shown holds as much of the rest as fits before its mark.
    QString rest = text.mid(starts[fitting - 1]);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString last = fm.elidedText(rest, Qt::ElideRight, room.width());
    if (!last.endsWith(Ellipsis))
        last = fm.elidedText(WithoutTrailingBlanks(rest) + Ellipsis, Qt::ElideRight, room.width());
    fitted.lines << last;
    return fitted;
}

QString WrappedText(const QFont& font, const QString& text, int width) {
    const QList<qsizetype> starts = LineStarts(font, text, width);
    return LinesOf(text, starts, starts.size()).join(QLatin1Char('\n'));
}

} // namespace nx
