#include "platform/window/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace nx {

QSize FittedSize(QSize design, QSize room) {
    return design.boundedTo(room.expandedTo(QSize(1, 1)));
}

ScreenFit::ScreenFit(QWidget* window, QSize design, Sizing sizing)
    : QObject(window), window_(window), design_(design), sizing_(sizing) {
    window->installEventFilter(this);
    Apply();
}

QSize ScreenFit::Fitted() const {
    const QScreen* screen = window_->screen();
    if (!screen)
        return design_;
    const QSize frame = window_->frameGeometry().size() - window_->size();
    return FittedSize(design_, screen->availableGeometry().size() - frame);
}

void ScreenFit::Apply() {
    Follow(window_->screen());
    const QSize fitted = Fitted();
    if (sizing_ == OneSize)
        window_->setFixedSize(fitted);
    else
        window_->setMinimumSize(fitted);
}

void ScreenFit::Follow(QScreen* screen) {
    if (screen == screen_)
        return;
    if (screen_)
        disconnect(screen_, nullptr, this, nullptr);
    screen_ = screen;
    if (screen)
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::Apply);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
        if (!watchingHandle_ && window_->windowHandle()) {
            watchingHandle_ = true;
            connect(window_->windowHandle(), &QWindow::screenChanged, this, &ScreenFit::Apply);
        }
        Apply();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nx
