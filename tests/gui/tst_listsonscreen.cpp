// What the screen shows of a list is what a fresh paint shows, after every way a user scrolls it
// and as the window's own content scrolls past it, and where the window's edge cuts a list its
// numbers show whole or as "#" marks and its headings end in "…". A row the program chooses is
// brought into the window's view. Read from the window's pixels on screen, stale ones included,
// against the same widget painted again in place, and from what the lists paint against the part
// of them on screen; each screen in a process of its own.
#include "ActiveWindow.h"
#include "ChildRun.h"
#include "EdgeFaults.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "MouseDrag.h"
#include "OrdinaryDiet.h"
#include "ScreenConfig.h"
#include "ScreenPixels.h"
#include "ScriptedModals.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

using nx::test::Food;

// The ordinary diet with a few large amounts, whose figures take wide columns.
QList<QStringList> DietOfLargeAmounts() {
    QList<QStringList> diet = nx::test::OrdinaryDiet(3);
    diet.insert(1, Food("1500", "gm", "A", "015", "Wheat flour, atta"));
    diet.insert(2, Food("99999", "gm", "B", "012", "Lentil dal"));
    diet.insert(15, Food("33", "gm", "E", "031", "Banana, ripe"));
    diet.insert(16, Food("99999", "gm", "C", "045", "Spinach"));
    return diet;
}

QString Text(const QRect& r) {
    return QStringLiteral("x %1 to %2, y %3 to %4")
        .arg(r.left())
        .arg(r.right())
        .arg(r.top())
        .arg(r.bottom());
}

// Whether a pixel of a list's viewport lies on its grid: Qt draws a dotted grid line from the top
// of the area it paints, so a line painted in two parts may have its dots elsewhere.
bool OnGrid(const nx::ListBox* list, QPoint at) {
    const int column = list->columnAt(at.x());
    const int row = list->rowAt(at.y());
    return (column >= 0 &&
            at.x() == list->columnViewportPosition(column) + list->columnWidth(column) - 1) ||
           (row >= 0 && at.y() == list->rowViewportPosition(row) + list->rowHeight(row) - 1);
}

// A glyph painted in two parts, on either side of the edge of a strip a scroll brought into view,
// may have a pixel of its edge shaded otherwise; a stale mark, digit or frame differs in more.
constexpr int SeamPixels = 3;

// What is wrong with what the screen shows of the list: pixels a fresh paint draws otherwise
// (its grid's dots and a glyph's seam aside), a number or heading cut by the edge of the part on
// screen.
QStringList ScreenFaults(nx::ListBox* list, const QString& when) {
    QStringList faults;
    for (QWidget* part : {list->viewport(), list->horizontalHeader()->viewport()}) {
        QRect stale;
        int pixels = 0;
        for (const QPoint& at : part->isVisible() ? nx::test::StalePixels(part) : QList<QPoint>())
            if (part != list->viewport() || !OnGrid(list, at)) {
                stale |= QRect(at, QSize(1, 1));
                ++pixels;
            }
        if (pixels > SeamPixels)
            faults << QStringLiteral("%1 stale pixels in the %2 at %3")
                          .arg(pixels)
                          .arg(part == list->viewport() ? "rows" : "headings", Text(stale));
    }
    faults << nx::test::NumbersCutByTheEdges(*list) << nx::test::HeadingsCutByTheEdges(*list);
    for (QString& fault : faults)
        fault = QStringLiteral("%1, %2: %3").arg(list->objectName(), when, fault);
    return faults;
}

QRect PartOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void TurnWheel(nx::ListBox* list, int notches) {
    const QPoint on = list->viewport()->rect().center();
    QWheelEvent wheel(on, list->viewport()->mapToGlobal(on), QPoint(), QPoint(-120 * notches, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

// Scrolls the list sideways each way a user does, there and back, and tells what the screen
// shows wrong after each step: a wheel turned without the list's focus, the scroll bar's arrows,
// its slider dragged, the Right and Left keys with the focus.
QStringList ScrolledEachWay(nx::ListBox* list, QWidget* elsewhere) {
    QScrollBar* bar = list->horizontalScrollBar();
    QStringList faults = ScreenFaults(list, QStringLiteral("before a scroll"));
    if (bar->maximum() == 0)
        return faults;
    const int steps = qMin(bar->maximum(), 5);
    elsewhere->setFocus();
    for (const int way : {1, -1})
        for (int turn = 1; turn <= steps; ++turn) {
            TurnWheel(list, way);
            faults << ScreenFaults(list, QStringLiteral("wheel turned %1 notches %2")
                                             .arg(turn)
                                             .arg(way > 0 ? "right" : "back"));
        }
    if (bar->isVisible()) {
        for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            for (int click = 1; click <= steps; ++click) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, PartOf(bar, arrow).center());
                faults << ScreenFaults(
                    list, QStringLiteral("scroll bar's %1 arrow clicked %2 times")
                              .arg(arrow == QStyle::SC_ScrollBarAddLine ? "right" : "left")
                              .arg(click));
            }
        const QPoint grip = PartOf(bar, QStyle::SC_ScrollBarSlider).center();
        const int step = qMax(3, bar->width() / 12);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QPoint at = grip;
        for (const int way : {1, -1})
            for (int moved = 0; moved < bar->width(); moved += step) {
                nx::test::MoveHeld(bar, at, at + QPoint(way * step, 0), 1);
                at += QPoint(way * step, 0);
                faults << ScreenFaults(list, QStringLiteral("slider dragged to %1 px").arg(at.x()));
            }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    }
    list->setFocus();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left})
        for (int press = 1; press <= steps; ++press) {
            QTest::keyClick(list, key);
            faults << ScreenFaults(list, QStringLiteral("%1 pressed %2 times")
                                             .arg(key == Qt::Key_Right ? "Right" : "Left")
                                             .arg(press));
        }
    return faults;
}

QScrollArea* WindowContent(Nutrofex* w) {
    return qobject_cast<QScrollArea*>(w->centralWidget());
}

// The values a scroll bar takes in about eight steps from its start to its end.
QList<int> StepsAlong(const QScrollBar* bar) {
    QList<int> values{0};
    const int step = qMax(1, bar->maximum() / 8 + 1);
    for (int v = step; v < bar->maximum() + step; v += step)
        values << qMin(v, bar->maximum());
    return values;
}

} // namespace

class TestListsOnScreen : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home{false};
    nx::test::ScriptedModals modals;
    QTemporaryDir configs;
    Nutrofex* w = nullptr;

    // The first page with the diet of large amounts, the foods of a category and a diet row's
    // details.
    void fillTheFirstPage() {
        w->TabPanel1->setCurrentIndex(0);
        nx::test::SetRows(w->DietList, DietOfLargeAmounts());
        w->CategoryPopUp->SetListIndex(1);
        w->DietList->SetListIndex(1);
    }

    // The analysis a radio button chooses, shown.
    nx::ListBox* analysis(const char* button) {
        w->TabPanel1->setCurrentIndex(1);
        auto* choice = w->findChild<QRadioButton*>(QString::fromLatin1(button));
        if (!choice)
            return nullptr;
        choice->click();
        return w->Summary->isHidden() ? w->Analysis : w->Summary;
    }

    // Runs `function` of this test in a child on the screen of the data row.
    void runOnTheScreen(const char* function) {
        QFETCH(QSize, screen);
        QFETCH(int, dpi);
        const QString config = configs.filePath(QStringLiteral("screen.json"));
        QVERIFY(nx::test::WriteScreenConfig(config, screen));
        const nx::test::ChildRun run =
            nx::test::RunOnScreen(QString::fromLatin1(function), config, dpi);
        QVERIFY2(nx::test::Passed(run), qPrintable(run.Report()));
    }

    static void screens() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("dpi");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 0;
        QTest::newRow("1024x768") << QSize(1024, 768) << 0;
        QTest::newRow("1366x768, 144 dpi") << QSize(1366, 768) << 144;
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid() && configs.isValid());
        QVERIFY(home.buildDatabase(QString::fromLatin1(nx::test::OrdinarySql)));
        QVERIFY((w = nx::test::ActiveMainWindow()));
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // Each child's check on the screen it was started with, the window as it opens.
    void everyListScrolledEachWayHere() {
        QStringList faults;
        fillTheFirstPage();
        for (nx::ListBox* list : {w->FoodList, w->DietList, w->DetailsList})
            faults << ScrolledEachWay(list, w->SearchBox);
        for (const char* button :
             {"AnalyseDiet", "AnalyseMealSummary", "AnalyseMealAverages", "AnalyseDaySummary",
              "AnalyseDailyAverage", "AnalyseFoodGroupsAsAmounts",
              "AnalyseFoodGroupsAsPercentages"}) {
            nx::ListBox* table = analysis(button);
            QVERIFY(table && table->ListCount() > 0);
            for (QString& fault : ScrolledEachWay(table, w->ExportTable))
                faults << QString::fromLatin1(button) + QStringLiteral(": ") + fault;
        }
        nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }

    void everyListScrolledEachWay_data() { screens(); }
    void everyListScrolledEachWay() { runOnTheScreen("everyListScrolledEachWayHere"); }

    // The window's content scrolled in steps both ways, the window resized, the focus moved by
    // Tab into a table wider than the window's view (Qt centres it), and that table scrolled by
    // keys with the window scrolled to its far side.
    void windowScrolledPastTheListsHere() {
        QScrollArea* content = WindowContent(w);
        QVERIFY(content);
        QStringList faults;
        const auto checkAll = [&](const QList<nx::ListBox*>& lists, const QString& when) {
            for (nx::ListBox* list : lists)
                faults << ScreenFaults(list, when);
        };
        const auto scrollTheWindow = [&](const QList<nx::ListBox*>& lists) {
            for (QScrollBar* bar : {content->horizontalScrollBar(), content->verticalScrollBar()})
                for (const int value : StepsAlong(bar)) {
                    bar->setValue(value);
                    checkAll(lists,
                             QStringLiteral("window's %1 scroll bar at %2 of %3")
                                 .arg(bar->orientation() == Qt::Horizontal ? "sideways" : "upright")
                                 .arg(value)
                                 .arg(bar->maximum()));
                }
        };
        fillTheFirstPage();
        const QList<nx::ListBox*> firstPage{w->FoodList, w->DietList, w->DetailsList};
        scrollTheWindow(firstPage);

        nx::ListBox* table = analysis("AnalyseDiet");
        QVERIFY(table);
        scrollTheWindow({table});
        content->horizontalScrollBar()->setValue(0);
        w->ExportData->setFocus();
        QTest::keyClick(w->ExportData, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), table);
        checkAll({table}, QStringLiteral("Tab into the table"));
        content->horizontalScrollBar()->setValue(content->horizontalScrollBar()->maximum());
        for (int press = 1; press <= 6; ++press) {
            QTest::keyClick(table, Qt::Key_Right);
            checkAll({table},
                     QStringLiteral("window at its far side, Right pressed %1 times").arg(press));
        }

        // Narrower and wider windows, the content scrolled to its far side.
        w->showNormal();
        QVERIFY(QTest::qWaitFor([this] { return !w->isMaximized(); }));
        const QSize start = w->size();
        for (const int wider : {0, 31, 57, 200}) {
            w->resize(start.width() - 200 + wider, start.height());
            QCoreApplication::processEvents();
            content->horizontalScrollBar()->setValue(content->horizontalScrollBar()->maximum());
            checkAll({table}, QStringLiteral("window %1 wide").arg(w->width()));
        }
        w->showMaximized();
        nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }

    void windowScrolledPastTheLists_data() { screens(); }
    void windowScrolledPastTheLists() { runOnTheScreen("windowScrolledPastTheListsHere"); }

    // Add, Duplicate and the row keys choose a row of the diet list, the window's content
    // scrolled to its top as it opens; Ctrl+Down moves the frame of the details list's row.
    void chosenRowsInViewHere() {
        QScrollArea* content = WindowContent(w);
        QVERIFY(content);
        w->TabPanel1->setCurrentIndex(0);
        w->DietList->DeleteAllRows();
        w->CategoryPopUp->SetListIndex(1);
        QVERIFY(w->FoodList->ListCount() > 0);
        content->verticalScrollBar()->setValue(0);
        QStringList faults;
        const auto check = [&](const QString& when) {
            nx::ListBox* list = w->DietList;
            const int row = list->ListIndex();
            const QRect shown = list->viewport()->visibleRegion().boundingRect();
            const QRect chosen = list->visualRect(list->model().index(row, 0));
            if (row < 0 || chosen.top() < shown.top() || chosen.bottom() > shown.bottom())
                faults << QStringLiteral("%1: row %2 at y %3 to %4, the screen shows %5 to %6")
                              .arg(when)
                              .arg(row)
                              .arg(chosen.top())
                              .arg(chosen.bottom())
                              .arg(shown.top())
                              .arg(shown.bottom());
        };
        for (int added = 1; added <= 16; ++added) {
            nx::test::ClickRow(w->FoodList, added % w->FoodList->ListCount());
            w->Amount->SetText(QStringLiteral("120"));
            QTest::mouseClick(w->Add, Qt::LeftButton);
            check(QStringLiteral("Add %1").arg(added));
        }
        for (int copies = 1; copies <= 3; ++copies) {
            QTest::mouseClick(w->Duplicate, Qt::LeftButton);
            check(QStringLiteral("Duplicate %1").arg(copies));
        }
        QCOMPARE(w->DietList->ListCount(), 19);
        content->verticalScrollBar()->setValue(0);
        nx::test::ClickRow(w->DietList, 0);
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Down}) {
            content->verticalScrollBar()->setValue(key == Qt::Key_Home ? 1 << 20 : 0);
            QTest::keyClick(w->DietList, key);
            check(QStringLiteral("key %1").arg(QKeySequence(key).toString()));
        }

        nx::ListBox* details = w->DetailsList;
        QVERIFY(details->ListCount() > 4);
        nx::test::ClickRow(details, 0);
        for (int press = 1; press <= 3; ++press) {
            QTest::keyClick(details, Qt::Key_Down, Qt::ControlModifier);
            QCOMPARE(details->currentIndex().row(), press);
            faults << ScreenFaults(details, QStringLiteral("Ctrl+Down %1").arg(press));
        }
        nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }

    void chosenRowsInView_data() { screens(); }
    void chosenRowsInView() { runOnTheScreen("chosenRowsInViewHere"); }
};

QTEST_MAIN(TestListsOnScreen)
#include "tst_listsonscreen.moc"
