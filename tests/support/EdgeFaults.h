#pragma once

// What a list shows at its edges, read from its painting against the part of it on screen: its
// own viewport, or less where a scroll area around it (the window's content) cuts it.
#include "TextRecorder.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"

#include <QHeaderView>
#include <QMap>

namespace nx::test {

// The part of a widget's width on screen: [left, right).
struct Span {
    qreal left;
    qreal right;
    bool misses(const QRectF& box) const { return box.right() <= left || box.left() >= right; }
    bool holds(const QRectF& box) const { return box.left() >= left && box.right() <= right; }
};

inline Span SpanOnScreen(const QWidget& widget) {
    const QRect part = widget.visibleRegion().boundingRect();
    return {qreal(part.left()), qreal(part.left() + part.width())};
}

inline QString Where(const QRectF& box, const Span& span) {
    return QStringLiteral("from x %1 to %2, %3 to %4 on screen")
        .arg(box.left())
        .arg(box.right())
        .arg(span.left)
        .arg(span.right);
}

// Every number the list draws on screen that is a part of itself, or cut by the edge of the part
// on screen: a number shows whole and wholly on screen, or as "#" marks. Empty when none.
inline QStringList NumbersCutByTheEdges(nx::ListBox& list) {
    QStringList faults;
    const Span span = SpanOnScreen(*list.viewport());
    for (const DrawnCellText& d : DrawnCellTexts(list)) {
        if (span.misses(d.box))
            continue;
        if (d.row < 0) {
            faults << QStringLiteral("\"%1\" drawn in no cell, %2").arg(d.text, Where(d.box, span));
            continue;
        }
        const QString text = list.Cell(d.row, d.column);
        if (!nx::IsStoredNumber(text))
            continue;
        const bool marks = !d.text.isEmpty() && d.text.count('#') == d.text.size();
        const bool whole = d.text == text && span.holds(d.box);
        if (!marks && !whole)
            faults << QStringLiteral("row %1 column %2: %3 drawn as \"%4\" %5")
                          .arg(d.row)
                          .arg(d.column)
                          .arg(text, d.text, Where(d.box, span));
    }
    return faults;
}

// Every heading the list draws on screen that is cut without "…" or drawn past the edge of the
// part on screen.
inline QStringList HeadingsCutByTheEdges(nx::ListBox& list) {
    QHeaderView* header = list.horizontalHeader();
    if (header->isHidden())
        return {};
    const Span span = SpanOnScreen(*header->viewport());
    QMap<int, DrawnText> shown; // by column: its texts joined
    for (const DrawnText& d : DrawnTexts(*header->viewport())) {
        const int column = header->logicalIndexAt(int(d.box.left()) + 1);
        if (shown.contains(column)) {
            shown[column].text += d.text;
            shown[column].box |= d.box;
        } else {
            shown[column] = d;
        }
    }
    QStringList faults;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (span.misses(it->box))
            continue;
        const QString heading = list.Heading(it.key());
        const QString drawn = it->text;
        const bool marked = drawn == heading ||
                            (drawn.endsWith(QChar(0x2026)) && heading.startsWith(drawn.chopped(1)));
        if (!span.holds(it->box) || !marked)
            faults << QStringLiteral("heading of column %1: \"%2\" drawn as \"%3\" %4")
                          .arg(it.key())
                          .arg(heading, drawn, Where(it->box, span));
    }
    return faults;
}

} // namespace nx::test
