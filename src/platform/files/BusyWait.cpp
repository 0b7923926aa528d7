#include "platform/files/BusyWait.h"

#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

namespace nx {
namespace {

// What a user does to start something: presses, clicks, keys and shortcuts, drops, and asking a
// window to close.
bool StartsSomething(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace

BusyWait::BusyWait() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    withWindows_ = app && QThread::currentThread() == app->thread();
    if (!withWindows_)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    app->installEventFilter(this);
}

BusyWait::~BusyWait() {
    if (!withWindows_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

void BusyWait::pause(std::chrono::milliseconds time) {
    if (!withWindows_) {
        QThread::msleep(static_cast<unsigned long>(time.count()));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

bool BusyWait::eventFilter(QObject* watched, QEvent* event) {
    if (StartsSomething(*event)) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nx
