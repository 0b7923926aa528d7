// What the screen shows of a list is what a fresh paint shows after every way a user scrolls it
// sideways (a wheel without the focus, the scroll bar's arrows, its slider dragged, the Right and
// Left keys with the focus) and up and down with the focus (a wheel, Page Down and Page Up), in
// every list: the food list, the details, the diet list, Nutrient Data and the six summaries.
// Read from the window's pixels on screen, stale ones included, against the same widget painted
// again in place, and from what the lists paint against the part of them on screen; each screen
// in a process of its own.
#include "ListScreens.h"
#include "MouseDrag.h"
#include "ScrollBarParts.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// Turns the wheel over the list by `notches`: right or down where positive, else left or up.
void TurnWheel(nx::ListBox* list, Qt::Orientation way, int notches) {
    const QPoint on = list->viewport()->rect().center();
    const QPoint angle =
        way == Qt::Horizontal ? QPoint(-120 * notches, 0) : QPoint(0, -120 * notches);
    QWheelEvent wheel(on, list->viewport()->mapToGlobal(on), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

// Scrolls the list sideways each way a user does, there and back, and tells what the screen
// shows wrong after each step: a wheel turned without the list's focus, the scroll bar's arrows,
// its slider dragged, the Right and Left keys with the focus.
QStringList ScrolledEachWay(nx::ListBox* list, QWidget* elsewhere) {
    QScrollBar* bar = list->horizontalScrollBar();
    QStringList faults = nx::test::ScreenFaults(list, QStringLiteral("before a scroll"));
    if (bar->maximum() == 0)
        return faults;
    const int steps = qMin(bar->maximum(), 4);
    elsewhere->setFocus();
    for (const int way : {1, -1})
        for (int turn = 1; turn <= steps; ++turn) {
            TurnWheel(list, Qt::Horizontal, way);
            faults << nx::test::ScreenFaults(list, QStringLiteral("wheel turned %1 notches %2")
                                                       .arg(turn)
                                                       .arg(way > 0 ? "right" : "back"));
        }
    if (bar->isVisible()) {
        for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            for (int click = 1; click <= steps; ++click) {
                QTest::mouseClick(bar, Qt::LeftButton, {},
                                  nx::test::ScrollBarPart(bar, arrow).center());
                faults << nx::test::ScreenFaults(
                    list, QStringLiteral("scroll bar's %1 arrow clicked %2 times")
                              .arg(arrow == QStyle::SC_ScrollBarAddLine ? "right" : "left")
                              .arg(click));
            }
        const QPoint grip = nx::test::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
        const int step = qMax(3, bar->width() / 6);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QPoint at = grip;
        for (const int way : {1, -1})
            for (int moved = 0; moved < bar->width(); moved += step) {
                nx::test::MoveHeld(bar, at, at + QPoint(way * step, 0), 1);
                at += QPoint(way * step, 0);
                faults << nx::test::ScreenFaults(
                    list, QStringLiteral("slider dragged to %1 px").arg(at.x()));
            }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    }
    list->setFocus();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
        for (int press = 1; press <= steps; ++press) {
            QTest::keyClick(list, key);
            faults << nx::test::ScreenFaults(list, QStringLiteral("%1 pressed %2 times")
                                                       .arg(key == Qt::Key_Right ? "Right" : "Left")
                                                       .arg(press));
        }
    return faults;
}

// Scrolls the list with the focus up and down, by the wheel and by Page Down and Page Up, and
// tells what the screen shows wrong after each step: the focus frame stays at the list's edges.
QStringList ScrolledUpAndDownWithTheFocus(nx::ListBox* list) {
    QStringList faults;
    if (list->verticalScrollBar()->maximum() == 0)
        return faults;
    list->setFocus();
    for (const int way : {1, -1})
        for (int turn = 1; turn <= 3; ++turn) {
            const int from = list->verticalScrollBar()->value();
            TurnWheel(list, Qt::Vertical, way);
            if (list->verticalScrollBar()->value() == from)
                continue;
            faults << nx::test::ScreenFaults(list, QStringLiteral("wheel turned %1 notches %2")
                                                       .arg(turn)
                                                       .arg(way > 0 ? "down" : "up"));
        }
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp})
        for (int press = 1; press <= 2; ++press) {
            QTest::keyClick(list, key);
            faults << nx::test::ScreenFaults(
                list,
                QStringLiteral("%1 pressed %2 times").arg(QKeySequence(key).toString()).arg(press));
        }
    return faults;
}

} // namespace

class ListChecks : public nx::test::ListsOnScreen {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // Each child's check on the screen it was started with, the window as it opens.
    void everyListScrolledEachWayHere() {
        QStringList faults;
        fillTheFirstPage();
        QVERIFY(w->DietList->verticalScrollBar()->maximum() > 0);
        for (nx::ListBox* list : {w->FoodList, w->DietList, w->DetailsList})
            faults << ScrolledEachWay(list, w->SearchBox) << ScrolledUpAndDownWithTheFocus(list);
        for (const char* button :
             {"AnalyseDiet", "AnalyseMealSummary", "AnalyseMealAverages", "AnalyseDaySummary",
              "AnalyseDailyAverage", "AnalyseFoodGroupsAsAmounts",
              "AnalyseFoodGroupsAsPercentages"}) {
            nx::ListBox* table = analysis(button);
            QVERIFY(table && table->ListCount() > 0);
            for (QString& fault :
                 ScrolledEachWay(table, w->ExportTable) + ScrolledUpAndDownWithTheFocus(table))
                faults << QString::fromLatin1(button) + QStringLiteral(": ") + fault;
        }
        nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }
};

// Each check in a child on the screens of its rows.
class TestListsOnScreen : public nx::test::ScreenRows {
    Q_OBJECT
  private slots:
    void everyListScrolledEachWay_data() { screens(); }
    void everyListScrolledEachWay() { runOnTheScreen("everyListScrolledEachWayHere"); }
};

int main(int argc, char* argv[]) {
    return nx::test::ScreenTestMain<TestListsOnScreen, ListChecks>(argc, argv);
}
#include "tst_listsonscreen.moc"
