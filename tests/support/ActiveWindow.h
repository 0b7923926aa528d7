#pragma once

// The main window as a user meets it: created, shown and active, so that keys and a resting
// mouse reach it.
#include "mainwindow/Nutrofex.h"

#include <QTest>

namespace nx::test {

// The window, or nullptr when it never became active.
inline Nutrofex* ActiveMainWindow() {
    Nutrofex* w = Nutrofex::Instance();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w : nullptr;
}

} // namespace nx::test
