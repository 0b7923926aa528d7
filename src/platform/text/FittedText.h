#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

// What a text shows in the room it is given, so that no part of it reads as a whole: the whole
// text where it fits; else a number as a row of "#" (its leading or trailing digits alone would
// read as another number) and any other text visibly cut with "…".
//
// Only as much of a text is laid out as its room could show: no glyph a reader can tell apart
// is narrower than a pixel, so a line of `room` pixels shows at most that many characters. A
// text of megabytes costs what a line of it does, and a longer text always shows cut.
namespace nx {

// The most characters a line `room` pixels wide can show.
qsizetype MostShown(qreal room);

// The text as a line of the widest screen could show it, cut at its end or in its middle: whole,
// or its start, "…" and its end. For a room not known yet: the entries of a pop-up list, the
// size a cell or a heading asks for.
QString ScreenLine(const QString& text);

// One line of `room` pixels. A text is cut where `elide` says: at its end for a name, in its
// middle for a path, so that the file name stays.
QString FittedText(const QFont& font, const QString& text, qreal room,
                   Qt::TextElideMode elide = Qt::ElideRight);

// As QFontMetricsF::elidedText, a number cut like any text, "" where not even "…" fits.
QString ElidedText(const QFont& font, const QString& text, qreal room, Qt::TextElideMode elide);

// A text wrapped in `room`: broken at word boundaries (a word wider than a line anywhere), as
// many lines as fit one under another, each `font`'s line spacing below the last. When the rest
// doesn't fit, the last line shown ends in "…". A number is never broken: it shows on one line.
struct FittedLines {
    QStringList lines;
    bool cut = false;
};
FittedLines FitLines(const QFont& font, const QString& text, QSize room);

// The text broken into lines no wider than `room`, for a tool tip that must stay on the screen:
// as many lines as its height holds, the last ending in "…" when more was left.
QString WrappedText(const QFont& font, const QString& text, QSize room);

} // namespace nx
