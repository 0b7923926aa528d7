#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QScreen;
class QWidget;

namespace nx {

// The size a window drawn for `design` takes where its screen leaves it `room` (the screen's
// available area less the window's frame): the design size, cut down to the room.
QSize FittedSize(QSize design, QSize room);

// Keeps a window inside its screen's available area, at any font and scale: its smallest size,
// or its one size where the user can't resize it, is its design size cut down to what its
// screen leaves it. Worked out again when the window is shown or moved (a window manager's
// frame is known only then), goes to another screen, or the screen's available area changes.
class ScreenFit : public QObject {
    Q_OBJECT
  public:
    enum Sizing { Resizable, OneSize };
    ScreenFit(QWidget* window, QSize design, Sizing sizing);

    // The window's size on its screen as it is now.
    QSize Fitted() const;
    void Apply();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Follow(QScreen* screen);

    QWidget* window_;
    QSize design_;
    Sizing sizing_;
    QPointer<QScreen> screen_;
    bool watchingHandle_ = false;
};

} // namespace nx
