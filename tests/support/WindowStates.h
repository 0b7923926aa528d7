#pragma once

// The main window in the states a user can give it: at its smallest size at the screen's
// top-left, and maximised, each page in front in turn.
#include "mainwindow/Nutrofex.h"

#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace nx::test {

// Runs `check` in each state, with a name for the state; false when the window never took one.
inline bool ForEachWindowState(Nutrofex* main,
                               const std::function<void(const QString&, bool maximised)>& check) {
    for (const bool maximised : {false, true}) {
        if (maximised) {
            main->showMaximized();
            if (!QTest::qWaitFor([main] { return main->isMaximized(); }))
                return false;
        } else {
            main->showNormal();
            main->resize(main->minimumSize());
            main->move(main->screen()->availableGeometry().topLeft());
            if (!QTest::qWaitFor([main] { return main->size() == main->minimumSize(); }))
                return false;
        }
        for (int page = 0; page < main->TabPanel1->count(); ++page) {
            main->TabPanel1->setCurrentIndex(page);
            check(QStringLiteral("page %1%2, %3x%4")
                      .arg(page + 1)
                      .arg(maximised ? ", maximised" : "")
                      .arg(main->width())
                      .arg(main->height()),
                  maximised);
        }
    }
    main->TabPanel1->setCurrentIndex(0);
    return true;
}

} // namespace nx::test
