#pragma once

#include <QRect>

class QWidget;

namespace nx {

// The place a control with a caption (push, radio or check button, label) takes so its caption
// shows whole at its font: the design place, grown about its centre where the style's room for
// the text is too small, and never moved past the parent's top or left edge.
QRect FitCaption(const QWidget* control, const QRect& design);

} // namespace nx
