#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

// What a text shows in the room it is given, so that no part of it reads as a whole: the whole
// text where it fits; else a number as a row of "#" (its leading or trailing digits alone would
// read as another number) and any other text visibly cut with "…".
namespace nx {

// One line of `room` pixels. A text is cut where `elide` says: at its end for a name, in its
// middle for a path, so that the file name stays.
QString FittedText(const QFont& font, const QString& text, qreal room,
                   Qt::TextElideMode elide = Qt::ElideRight);

// A text wrapped in `room`: broken at word boundaries (a word wider than a line anywhere), as
// many lines as fit one under another, each `font`'s line spacing below the last. When the rest
// doesn't fit, the last line shown ends in "…". A number is never broken: it shows on one line.
struct FittedLines {
    QStringList lines;
    bool cut = false;
};
FittedLines FitLines(const QFont& font, const QString& text, QSize room);

// The text broken into lines no wider than `width`, for a tool tip that must stay on the screen.
QString WrappedText(const QFont& font, const QString& text, int width);

} // namespace nx
