#include "platform/window/ScrollingContent.h"

namespace nx {

ScrollingContent::ScrollingContent(QWidget* content, QSize smallest, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, never to the window's content as a whole.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    content->setMinimumSize(smallest);
    setWidget(content);
}

} // namespace nx
