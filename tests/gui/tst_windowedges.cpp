// Where the window is smaller than its design and its content scrolls, the window's edge cuts the
// lists: what the screen shows of them, as the content scrolls past them (also sideways with a
// list cut at its top and bottom), the window is resized, Tab brings a table into view (Qt
// centres one wider than the view) and keys scroll it, is what a fresh paint shows, with every
// number whole or as "#" marks and every cut heading ending in "…" in the part on screen; a
// number cut to marks shows whole as a tool tip. A row the program chooses is brought into the
// window's view, and the frame of the row keys move from is drawn again whole. Each screen in a
// process of its own, with one font family, on screens where the content scrolls both ways.
#include "ListRows.h"
#include "ListScreens.h"
#include "ScrollBarParts.h"
#include "TextRecorder.h"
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

// Places the window's content so that its edges cut the list's rows at their top and bottom, the
// sideways scroll bar at its start; false where the rows are not taller than the window's view.
bool RowsCutAtBothEnds(QScrollArea* content, nx::ListBox* list) {
    QWidget* rows = list->viewport();
    const int spare = rows->height() - content->viewport()->height();
    if (spare < 2)
        return false;
    content->horizontalScrollBar()->setValue(0);
    content->verticalScrollBar()->setValue(rows->mapTo(content->widget(), QPoint()).y() +
                                           spare / 2);
    const QRect part = rows->visibleRegion().boundingRect();
    return !part.isEmpty() && part.top() > 0 && part.bottom() < rows->height() - 1;
}

} // namespace

class WindowEdgeChecks : public nx::test::ListsOnScreen {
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
                    if (bar->maximum() == 0)
                        faults << QStringLiteral("the window's content does not scroll %1")
                                      .arg(bar->orientation() == Qt::Horizontal ? "sideways"
                                                                                : "up and down");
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

    // The window's content scrolled sideways by its scroll bar's arrows, to its far side and
    // back, with its edges cutting a list at the top and bottom of its rows.
    void windowScrolledSidewaysPastCutListsHere() {
        QScrollArea* content = WindowContent(w);
        QVERIFY(content);
        QScrollBar* across = content->horizontalScrollBar();
        QStringList faults;
        QStringList cut;
        const auto scrollAcross = [&](nx::ListBox* list) {
            if (!RowsCutAtBothEnds(content, list))
                return;
            cut << list->objectName();
            if (across->maximum() == 0)
                faults << QStringLiteral("the window's content does not scroll sideways");
            for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
                const bool right = arrow == QStyle::SC_ScrollBarAddLine;
                for (int click = 1; across->value() != (right ? across->maximum() : 0); ++click) {
                    const int from = content->widget()->x();
                    QTest::mouseClick(across, Qt::LeftButton, {},
                                      nx::test::ScrollBarPart(across, arrow).center());
                    const QString when =
                        QStringLiteral("rows cut at both ends, window's %1 arrow clicked %2 "
                                       "times to %3 of %4")
                            .arg(right ? "right" : "left")
                            .arg(click)
                            .arg(across->value())
                            .arg(across->maximum());
                    if (content->widget()->x() == from) {
                        faults << QStringLiteral("%1, %2: the window's content did not move")
                                      .arg(list->objectName(), when);
                        break;
                    }
                    faults << nx::test::ScreenFaults(list, when);
                }
            }
        };
        fillTheFirstPage();
        for (nx::ListBox* list : {w->FoodList, w->DietList, w->DetailsList})
            scrollAcross(list);
        nx::ListBox* table = analysis("AnalyseDiet");
        QVERIFY(table);
        scrollAcross(table);
        nx::test::TellFaults(faults);
        QVERIFY2(!cut.isEmpty(), "The window's edges cut no list at both ends");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }

    // A number the window's edge cuts to "#" marks shows whole as a tool tip where the mouse
    // rests on its part on screen, the window's content scrolled sideways in steps.
    void numbersAtTheWindowsEdgeShowWholeAsTipsHere() {
        QScrollArea* content = WindowContent(w);
        QVERIFY(content);
        fillTheFirstPage();
        nx::ListBox* table = analysis("AnalyseDiet");
        QVERIFY(table);
        content->verticalScrollBar()->setValue(0);
        QWidget* rows = table->viewport();
        QStringList faults;
        int hovered = 0;
        for (const int value : StepsAlong(content->horizontalScrollBar())) {
            content->horizontalScrollBar()->setValue(value);
            const QRect part = rows->visibleRegion().boundingRect();
            if (part.right() >= rows->width() - 1)
                continue; // the window's edge is beyond the list's
            for (const nx::test::DrawnCellText& d : nx::test::DrawnCellTexts(*table)) {
                const QRect cell = table->visualRect(table->model().index(d.row, d.column));
                const bool marks = !d.text.isEmpty() && d.text.count('#') == d.text.size();
                if (d.row < 0 || !marks || cell.right() <= part.right())
                    continue;
                const QPoint at((qMax(cell.left(), part.left()) + part.right()) / 2,
                                cell.center().y());
                if (!rows->visibleRegion().contains(at))
                    continue;
                ++hovered;
                const QString number = table->Cell(d.row, d.column);
                const QString tip = nx::test::ToolTipOnHover(rows, at);
                if (tip != number)
                    faults << QStringLiteral("window at %1: row %2 column %3, %4 shown as \"%5\", "
                                             "its tip \"%6\"")
                                  .arg(value)
                                  .arg(d.row)
                                  .arg(d.column)
                                  .arg(number, d.text, tip);
                break; // one cell for each place of the window
            }
        }
        nx::test::TellFaults(faults);
        QVERIFY2(hovered > 0, "The window's edge cuts no number to marks");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    }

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
};

// Each check in a child on the screens of its rows.
class TestWindowEdges : public nx::test::ScreenRows {
    Q_OBJECT
  private slots:
    void windowScrolledPastTheLists_data() { windowScreens(); }
    void windowScrolledPastTheLists() { runOnTheScreen("windowScrolledPastTheListsHere"); }

    void windowScrolledSidewaysPastCutLists_data() { screensCuttingListsAtBothEnds(); }
    void windowScrolledSidewaysPastCutLists() {
        runOnTheScreen("windowScrolledSidewaysPastCutListsHere");
    }

    void numbersAtTheWindowsEdgeShowWholeAsTips_data() { windowScreens(); }
    void numbersAtTheWindowsEdgeShowWholeAsTips() {
        runOnTheScreen("numbersAtTheWindowsEdgeShowWholeAsTipsHere");
    }

    void chosenRowsInView_data() { screens(); }
    void chosenRowsInView() { runOnTheScreen("chosenRowsInViewHere"); }
};

int main(int argc, char* argv[]) {
    return nx::test::ScreenTestMain<TestWindowEdges, WindowEdgeChecks>(argc, argv);
}
#include "tst_windowedges.moc"
