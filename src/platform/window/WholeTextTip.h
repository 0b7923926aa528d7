#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace nx {

// Shows the whole text of a value shown cut, as a tool tip over `rect` of `widget`, broken into
// lines so that the tip stays within the screen: a text longer than the screen holds shows as
// much as fits, its last line ending in "…".
void ShowWholeText(const QPoint& globalPos, const QString& text, QWidget* widget,
                   const QRect& rect);

} // namespace nx
