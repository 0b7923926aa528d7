// Where the window is smaller than its design and its content scrolls, the window's edge cuts the
// lists: what the screen shows of them, as the content scrolls past them, the window is resized,
// Tab brings a table into view (Qt centres one wider than the view) and keys scroll it, is what a
// fresh paint shows, with every number whole or as "#" marks and every cut heading ending in "…"
// in the part on screen. A row the program chooses is brought into the window's view, and the
// frame of the row keys move from is drawn again whole. Each screen in a process of its own.
#include "ListRows.h"
#include "ListScreens.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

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

class TestWindowEdges : public nx::test::ListsOnScreen {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // The window's content scrolled in steps both ways, the window resized, the focus moved by
    // Tab into a table wider than the window's view (Qt centres it), and that table scrolled by
    // keys with the window scrolled to its far side.
    void windowScrolledPastTheListsHere() {
        QScrollArea* content = WindowContent(w);
        QVERIFY(content);
        QStringList faults;
        const auto checkAll = [&](const QList<nx::ListBox*>& lists, const QString& when) {
            for (nx::ListBox* list : lists)
                faults << nx::test::ScreenFaults(list, when);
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
            faults << nx::test::ScreenFaults(details, QStringLiteral("Ctrl+Down %1").arg(press));
        }
        nx::test::TellFaults(faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }

    void chosenRowsInView_data() { screens(); }
    void chosenRowsInView() { runOnTheScreen("chosenRowsInViewHere"); }
};

QTEST_MAIN(TestWindowEdges)
#include "tst_windowedges.moc"
