#include "platform/text/FittedText.h"

// Whether a text is a number is decided by the reader the figures are read with.
#include "platform/text/TextNumber.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

#include <cmath>

namespace nx {
namespace {

constexpr QChar Ellipsis(0x2026);

// A few characters past the last one a line can show, so that it is shaped as in the whole text.
constexpr qsizetype ShapingContext = 8;

// Where no screen is known: as wide as the widest screens made.
constexpr qreal ScreenWidthUnknown = 8192;

// The first `count` characters, or one more where the last would split a surrogate pair.
QString StartOf(const QString& text, qsizetype count) {
    if (count < text.size() && text[count - 1].isHighSurrogate())
        ++count;
    return text.left(count);
}

// The last `count` characters, or one more where the first would split a surrogate pair.
QString EndOf(const QString& text, qsizetype count) {
    if (count < text.size() && text[text.size() - count].isLowSurrogate())
        ++count;
    return text.right(count);
}

QString WithoutTrailingBlanks(QString text) {
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar::LineSeparator))
        text.chop(1);
    return text;
}

// Where each of the first `most` lines of the wrapped text starts.
QList<qsizetype> LineStarts(const QFont& font, const QString& text, qreal width, qsizetype most) {
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<qsizetype> starts;
    layout.beginLayout();
    while (starts.size() < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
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

// The lines of a text wrapped in `room` that fit one under another, the last cut with "…" when
// more was left.
FittedLines WrapInRoom(const QFont& font, const QString& text, QSize room) {
    const QFontMetricsF fm(font);
    // Counted in whole pixels, as the lines are placed.
    const QFontMetrics pixels(font);
    const qsizetype fitting = 1 + qMax(0, (room.height() - pixels.height()) / pixels.lineSpacing());
    // A text longer than all the lines could show is laid out as far as they could reach.
    const qsizetype most = fitting * MostShown(room.width());
    const bool longer = text.size() > most;
    const QString laid = longer ? StartOf(text, most) : text;
    const QList<qsizetype> starts = LineStarts(font, laid, room.width(), fitting + 1);
    if (!longer && starts.size() <= fitting)
        return {LinesOf(laid, starts, starts.size()), false};

    const qsizetype whole = qMin(fitting, starts.size()) - 1;
    FittedLines fitted{LinesOf(laid, starts, whole), true};
    // The last line shown holds as much of the rest as fits before its mark.
    QString rest = StartOf(laid.mid(starts[whole]), MostShown(room.width()));
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString last = fm.elidedText(rest, Qt::ElideRight, room.width());
    if (!last.endsWith(Ellipsis))
        last = fm.elidedText(WithoutTrailingBlanks(rest) + Ellipsis, Qt::ElideRight, room.width());
    fitted.lines << last;
    return fitted;
}

} // namespace

qsizetype MostShown(qreal room) {
    return qsizetype(std::ceil(qMax(room, 0.0))) + ShapingContext;
}

QString ScreenLine(const QString& text) {
    qreal widest = 0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* screen : QGuiApplication::screens())
            widest = qMax<qreal>(widest, screen->geometry().width());
    const qsizetype most = MostShown(widest > 0 ? widest : ScreenWidthUnknown);
    if (text.size() <= 2 * most)
        return text;
    return StartOf(text, most) + Ellipsis + EndOf(text, most);
}

QString ElidedText(const QFont& font, const QString& text, qreal room, Qt::TextElideMode elide) {
    const QFontMetricsF fm(font);
    const qsizetype most = MostShown(room);
    if (text.size() <= most)
        return fm.elidedText(text, elide, room);
    // The mark stands where the rest was, so that it stays even where the part laid out fits.
    QString shown;
    if (elide == Qt::ElideLeft)
        shown = Ellipsis + EndOf(text, most);
    else if (elide == Qt::ElideMiddle)
        shown = StartOf(text, most) + Ellipsis + EndOf(text, most);
    else
        shown = StartOf(text, most) + Ellipsis;
    return fm.elidedText(shown, elide, room);
}

QString FittedText(const QFont& font, const QString& text, qreal room, Qt::TextElideMode elide) {
    // Measured as the style lays text out, in fractions of a pixel, so it never cuts again.
    const QFontMetricsF fm(font);
    if (text.size() <= MostShown(room) && fm.horizontalAdvance(text) <= room)
        return text;
    if (!IsStoredNumber(text)) {
        // Where not even the mark fits, the mark alone still tells that a text is there.
        const QString cut = ElidedText(font, text, room, elide);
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
    return WrapInRoom(font, text, room);
}

QString WrappedText(const QFont& font, const QString& text, QSize room) {
    return WrapInRoom(font, text, room).lines.join(QLatin1Char('\n'));
}

} // namespace nx
