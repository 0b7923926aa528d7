#pragma once

#include "platform/window/Controls.h"

#include <QStringList>

namespace nx {

// A label for texts the program reads at run time (database fields, file paths): it never grows
// over its neighbours, and shows its text whole or in a form that can't be read as another
// value: a number too wide as a row of "#", any other text cut with "…", on the last line that
// fits when it wraps. A text shown cut has its whole text as a tool tip.
class FittedLabel : public Label {
    Q_OBJECT
  public:
    explicit FittedLabel(QWidget* parent = nullptr) : Label(parent) {}

    // Where a one-line text too wide is cut: at its end (a name) or in its middle (a path).
    void SetElideMode(Qt::TextElideMode mode);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect textRoom() const;
    // What the label shows of its caption, one entry per line.
    QStringList shownLines() const;
    bool isCut() const;

    Qt::TextElideMode elide_ = Qt::ElideRight;
};

} // namespace nx
