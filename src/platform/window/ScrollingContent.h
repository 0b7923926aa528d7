#pragma once

#include <QScrollArea>

namespace nx {

// A window's content, with its controls placed for a smallest size: in a window smaller than
// that it scrolls, in both directions, with scroll bars only while they are needed; in a larger
// one it fills the window.
class ScrollingContent : public QScrollArea {
    Q_OBJECT
  public:
    ScrollingContent(QWidget* content, QSize smallest, QWidget* parent = nullptr);
};

} // namespace nx
