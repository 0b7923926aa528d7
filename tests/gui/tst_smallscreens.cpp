// On small screens and at large fonts and scales, the splash and the main window fit the screen's
// available area, frame and all, and every control is on the screen or can be scrolled into
// view within its window, with a scroll bar shown where the window scrolls. The screen, the dpi
// and the scale are read when the application starts, so each setting runs this test's own
// check in a process of its own.
#include "ActiveWindow.h"
#include "ChildRun.h"
#include "FixtureDatabase.h"
#include "ScreenConfig.h"
#include "ScriptedModals.h"
#include "ScrollBarParts.h"
#include "WindowStates.h"
#include "app/Splash.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

QString Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect OnScreen(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint()), w->size());
}

QScrollArea* ScrollAreaAround(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

// A scroll bar is shown exactly where its window scrolls that way.
QStringList ScrollBarFaults(QScrollArea* area) {
    QStringList faults;
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        if ((bar->maximum() > 0) != bar->isVisible())
            faults << QStringLiteral("%1 scroll bar %2, range %3")
                          .arg(bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical",
                               bar->isVisible() ? "shown" : "hidden")
                          .arg(bar->maximum());
    return faults;
}

// Moves the scroll bar, as a user drags it, just far enough to bring [start, start + length)
// into a view of `view` pixels, as far as the bar goes.
void ScrollTo(QScrollBar* bar, int start, int length, int view) {
    if (start < bar->value())
        bar->setValue(start);
    else if (start + length > bar->value() + view)
        bar->setValue(start + length - view);
}

// Where the control can't be seen whole on the screen: not wholly inside its parents, or, in a
// window that scrolls, not within the view once scrolled to (a control larger than the view: its
// top-left and bottom-right parts of the view's size), or the view itself not on the screen.
QString OutOfReach(QWidget* w, const QRect& available) {
    QScrollArea* area = ScrollAreaAround(w);
    QWidget* content = area ? area->widget() : w->window();
    for (QWidget* p = w->parentWidget(); p && p != content->parentWidget(); p = p->parentWidget())
        if (!p->rect().contains(QRect(w->mapTo(p, QPoint()), w->size())))
            return QStringLiteral("%1 at %2 sticks out of its %3 of %4")
                .arg(w->objectName(), Text(QRect(w->mapTo(p, QPoint()), w->size())),
                     p->metaObject()->className(), Text(p->rect()));
    if (!area)
        return available.contains(OnScreen(w)) ? QString()
                                               : QStringLiteral("%1 at %2 is off the screen")
                                                     .arg(w->objectName(), Text(OnScreen(w)));
    QWidget* view = area->viewport();
    if (!available.contains(OnScreen(view)))
        return QStringLiteral("the view at %1 is off the screen").arg(Text(OnScreen(view)));
    const QRect inContent(w->mapTo(area->widget(), QPoint()), w->size());
    const QSize part = inContent.size().boundedTo(view->size());
    const QRect parts[] = {
        QRect(inContent.topLeft(), part),
        QRect(inContent.bottomRight() - QPoint(part.width() - 1, part.height() - 1), part)};
    for (const QRect& target : parts) {
        ScrollTo(area->horizontalScrollBar(), target.left(), target.width(), view->width());
        ScrollTo(area->verticalScrollBar(), target.top(), target.height(), view->height());
        const QRect shown = target.translated(area->widget()->mapTo(view, QPoint()));
        if (!view->rect().contains(shown))
            return QStringLiteral("%1: %2 of it can't be scrolled into the view, %3 at most")
                .arg(w->objectName(), Text(target), Text(shown));
    }
    return {};
}

// The window's faults once it has settled (a scroll bar is shown or hidden by a queued call),
// each line starting with `state`.
QStringList Faults(QWidget* window, const QString& state) {
    QCoreApplication::processEvents();
    QStringList faults;
    // At a fractional scale a window's edges, in whole logical pixels, may round a pixel outward.
    const double ratio = window->devicePixelRatioF();
    const int slack = ratio == std::round(ratio) ? 0 : 1;
    const QRect available =
        window->screen()->availableGeometry().adjusted(-slack, -slack, slack, slack);
    if (!available.contains(window->frameGeometry()))
        faults << QStringLiteral("window at %1 is not inside the screen's %2")
                      .arg(Text(window->frameGeometry()), Text(available));
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
        if (area->widget() && area->isVisibleTo(window))
            faults << ScrollBarFaults(area);
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
            !w->isVisibleTo(window) || qobject_cast<QScrollArea*>(w))
            continue;
        ++controls;
        faults << OutOfReach(w, available);
    }
    if (controls < 7)
        faults << QStringLiteral("only %1 controls").arg(controls);
    faults.removeAll(QString());
    for (QString& fault : faults)
        fault = state + QStringLiteral(": ") + fault;
    return faults;
}

} // namespace

class TestSmallScreens : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    QTemporaryDir configs;

  private slots:
    void initTestCase() { QVERIFY(home.isValid() && configs.isValid()); }
    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // The check each child process runs on the screen it was started with: the splash, then the
    // main window as it opens and in each state a user can give it.
    void withinReachOnThisScreen() {
        QStringList faults;
        Splash* splash = Splash::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        faults << Faults(splash, QStringLiteral("splash"));

        splash->BevelButton1->click();
        Nutrofex* main = Nutrofex::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_VERIFY(main->isMaximized());
        faults << Faults(main, QStringLiteral("opened"));
        // Never smaller than the design's own pixels, where the screen has room for them.
        const QSize frame = main->frameGeometry().size() - main->size();
        const QSize room = main->screen()->availableGeometry().size() - frame;
        const QSize smallest(1000, 600 + main->menuBar()->height());
        if (main->minimumWidth() < qMin(smallest.width(), room.width()) ||
            main->minimumHeight() < qMin(smallest.height(), room.height()))
            faults << QStringLiteral("smallest size %1x%2")
                          .arg(main->minimumWidth())
                          .arg(main->minimumHeight());
        QVERIFY(nx::test::ForEachWindowState(
            main, [&](const QString& state, bool) { faults << Faults(main, state); }));
        nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void everyControlIsWithinReach_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("dpi"); // 0: the default, with the scale factor
        QTest::addColumn<QString>("scale");
        QTest::newRow("1024x768") << QSize(1024, 768) << 0 << QString();
        QTest::newRow("1366x768, 120 dpi") << QSize(1366, 768) << 120 << QString();
        QTest::newRow("1366x768, 144 dpi") << QSize(1366, 768) << 144 << QString();
        QTest::newRow("1366x768, scale 1.25") << QSize(1366, 768) << 0 << QStringLiteral("1.25");
        QTest::newRow("800x600") << QSize(800, 600) << 0 << QString();
        QTest::newRow("1280x800, 72 dpi") << QSize(1280, 800) << 72 << QString();
    }

    void everyControlIsWithinReach() {
        QFETCH(QSize, screen);
        QFETCH(int, dpi);
        QFETCH(QString, scale);
        const QString config = configs.filePath(QStringLiteral("screen.json"));
        QVERIFY(nx::test::WriteScreenConfig(config, screen));
        const nx::test::ChildRun run =
            nx::test::RunOnScreen(QStringLiteral("withinReachOnThisScreen"), config, dpi, scale);
        QVERIFY2(nx::test::Passed(run), qPrintable(run.Report()));
    }

    // Run in a child on a screen too narrow for the window: a click on the window's own scroll
    // bar brings the far side of the window into view, and Tab into a list out of view scrolls
    // the window to it.
    void farSideByMouseAndKeys() {
        Nutrofex* main = nx::test::ActiveMainWindow();
        QVERIFY(main);
        auto* area = qobject_cast<QScrollArea*>(main->centralWidget());
        QVERIFY(area);
        QScrollBar* bar = area->horizontalScrollBar();
        QCoreApplication::processEvents();
        const bool narrow = area->viewport()->width() < area->widget()->minimumWidth();
        QCOMPARE(bar->isVisible(), narrow);
        if (!narrow)
            return; // run here as well, on a screen with room for the whole window
        const auto inView = [area](QWidget* w) {
            return area->viewport()->rect().contains(
                QRect(w->mapTo(area->viewport(), QPoint()), w->size()));
        };
        QVERIFY(!inView(main->DetailsList));
        for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) {
            const QRect rightOfSlider = nx::test::ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage);
            QTest::mouseClick(bar, Qt::LeftButton, {}, rightOfSlider.center());
        }
        QVERIFY(inView(main->DetailsList));

        bar->setValue(0);
        QVERIFY(!inView(main->DetailsList));
        QTest::mouseClick(main->DietList->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), main->DetailsList);
        QVERIFY(inView(main->DetailsList));
        std::printf("REACHED the far side\n");
    }

    void theFarSideIsReachedByMouseAndKeys() {
        const QString config = configs.filePath(QStringLiteral("screen.json"));
        QVERIFY(nx::test::WriteScreenConfig(config, QSize(1024, 768)));
        const nx::test::ChildRun run =
            nx::test::RunOnScreen(QStringLiteral("farSideByMouseAndKeys"), config, 0);
        QVERIFY2(nx::test::Passed(run), qPrintable(run.Report()));
        QVERIFY2(!run.Lines(QStringLiteral("REACHED")).isEmpty(), qPrintable(run.output));
    }
};

QTEST_MAIN(TestSmallScreens)
#include "tst_smallscreens.moc"
