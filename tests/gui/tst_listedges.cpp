// A list's edges never show a number as a part of itself: the lists scroll sideways by whole
// columns, so the first column shown is whole, and a cell the far edge cuts shows its number
// whole or as "#" marks; a heading cut by an edge ends in "…". Read from what the lists paint of
// an ordinary diet, scrolled as a user scrolls them: by the Right key, by dragging the scroll
// bar and by a sideways wheel. The columns grow with the font, so the cells that show whole at
// the default font show whole at a larger one too.
#include "ActiveWindow.h"
#include "ChildRun.h"
#include "EdgeFaults.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ListScreens.h"
#include "MouseDrag.h"
#include "OrdinaryDiet.h"
#include "ScriptedModals.h"
#include "ScrollBarParts.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"

#include <QHeaderView>
#include <QMap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {

using nx::test::HeadingsCutByTheEdges;
using nx::test::NumbersCutByTheEdges;
using nx::test::OrdinaryDiet;
using nx::test::OrdinarySql;

// How many numbers the list draws whole.
int WholeNumbers(nx::ListBox& list) {
    int whole = 0;
    for (const nx::test::DrawnCellText& d : nx::test::DrawnCellTexts(list))
        whole += d.row >= 0 && nx::IsStoredNumber(d.text) && d.text == list.Cell(d.row, d.column);
    return whole;
}

} // namespace

class TestListEdges : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home{false};
    nx::test::ScriptedModals modals;
    Nutrofex* w = nullptr;

    // An analysis of the ordinary diet, shown, with its first row clicked: "AnalyseDiet" for
    // Nutrient Data, or a summary's button.
    nx::ListBox* analysis(const QString& button = QStringLiteral("AnalyseDiet"), int days = 2) {
        w->TabPanel1->setCurrentIndex(0);
        nx::test::SetRows(w->DietList, OrdinaryDiet(days));
        w->TabPanel1->setCurrentIndex(1);
        auto* choice = w->findChild<QRadioButton*>(button);
        if (!choice)
            return nullptr;
        choice->click();
        nx::ListBox* table = w->Summary->isHidden() ? w->Analysis : w->Summary;
        if (table->ListCount() == 0)
            return nullptr;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model().index(0, 0)).center());
        return table;
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(QString::fromLatin1(OrdinarySql)));
        QVERIFY((w = nx::test::ActiveMainWindow()));
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // The Right key moves an analysis one whole column at a time, to its end (for Nutrient Data,
    // past the nutrients); no step shows a number or a heading as a part of itself.
    void analysesScrolledByKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("presses");
        QTest::newRow("Nutrient Data") << "AnalyseDiet" << 2 << 24;
        QTest::newRow("Meal Summary") << "AnalyseMealSummary" << 4 << 12;
    }

    void analysesScrolledByKeys() {
        QFETCH(QString, button);
        QFETCH(int, days);
        QFETCH(int, presses);
        nx::ListBox* table = analysis(button, days);
        QVERIFY(table);
        QScrollBar* bar = table->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QStringList faults;
        int whole = 0;
        for (int step = 0; step <= presses; ++step) {
            if (step > 0)
                QTest::keyClick(table, Qt::Key_Right);
            const int first = table->columnAt(0);
            if (table->columnViewportPosition(first) != 0)
                faults << QStringLiteral("after %1 Right: column %2 cut at the left edge")
                              .arg(step)
                              .arg(first);
            for (const QString& f : NumbersCutByTheEdges(*table) + HeadingsCutByTheEdges(*table))
                faults << QStringLiteral("after %1 Right: %2").arg(step).arg(f);
            whole += WholeNumbers(*table);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join('\n')));
        QCOMPARE(bar->value(), qMin(presses, bar->maximum())); // one column a press
        QVERIFY(whole > 10 * presses);
        QCOMPARE(table->ListIndex(), 0); // Right selects nothing
    }

    // Dragging the diet list's scroll bar along its whole length, a pixel at a time, and a
    // sideways wheel: no step shows an amount or a code number as a part of itself.
    void dietListScrolledByItsScrollBarAndWheel() {
        w->TabPanel1->setCurrentIndex(0);
        nx::test::SetRows(w->DietList, OrdinaryDiet());
        nx::ListBox* list = w->DietList;
        QScrollBar* bar = list->horizontalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        QStringList faults;
        int whole = 0;
        const auto check = [&](const QString& when) {
            const int first = list->columnAt(0);
            // A column wider than the list may be cut to show its end.
            if (list->columnViewportPosition(first) != 0 &&
                list->columnWidth(first) <= list->viewport()->width())
                faults << QStringLiteral("%1: column %2 cut at the left edge").arg(when).arg(first);
            for (const QString& f : NumbersCutByTheEdges(*list))
                faults << QStringLiteral("%1: %2").arg(when, f);
            whole += WholeNumbers(*list);
        };

        const QPoint grip = nx::test::ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        int moved = 0;
        for (QPoint at = grip; at.x() < bar->width(); at.rx() += 1) {
            nx::test::MoveHeld(bar, at, at + QPoint(1, 0), 1);
            check(QStringLiteral("scroll bar dragged %1 px").arg(++moved));
        }
        QCOMPARE(bar->value(), bar->maximum());
        for (QPoint at = grip + QPoint(moved, 0); at.x() > -5; at.rx() -= 1) {
            nx::test::MoveHeld(bar, at, at - QPoint(1, 0), 1);
            check(QStringLiteral("scroll bar dragged back to %1 px").arg(at.x() - 1 - grip.x()));
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip - QPoint(grip.x() + 5, 0));
        QCOMPARE(bar->value(), 0);

        const QPoint on = list->viewport()->rect().center();
        for (int turn = 1; turn <= bar->maximum() + 1; ++turn) {
            QWheelEvent wheel(on, list->viewport()->mapToGlobal(on), QPoint(), QPoint(-120, 0),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
            check(QStringLiteral("wheel turned %1 notches").arg(turn));
        }
        QVERIFY(bar->value() > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join('\n')));
        QVERIFY(whole > 100);
    }

    // At the end of its scroll bar a list shows its last column and its first column whole,
    // however the column widths add up.
    void theEndOfAListShowsItsFirstColumnWhole() {
        nx::ListBox list;
        list.SetColumnCount(6);
        list.resize(260, 100);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.SetColumnWidths(QStringLiteral("100,100,100,100,100,100"));
        for (int c = 0; c < 6; ++c)
            list.SetColumnAlignment(c, nx::ColumnAlign::Right);
        list.AddRow(QStringList{"1.5", "22.5", "333.5", "4444.5", "55555.5", "666666.5"});
        QApplication::processEvents();
        QScrollBar* bar = list.horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        for (int press = 0; press <= bar->maximum(); ++press) {
            QTest::keyClick(&list, Qt::Key_Right);
            QCOMPARE(list.columnViewportPosition(list.columnAt(0)), 0);
            QCOMPARE(NumbersCutByTheEdges(list), QStringList());
        }
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(list.columnViewportPosition(5) + list.columnWidth(5) <= list.viewport()->width());
    }

    // In a cell the far edge cuts, a number shows whole in the part in view, or as marks.
    void aNumberTheFarEdgeCutsShowsWholeOrAsMarks_data() {
        QTest::addColumn<int>("inView"); // pixels of the last column in view
        QTest::addColumn<QString>("shown");
        QTest::newRow("most of the column") << 70 << "251.328";
        QTest::newRow("less than the number") << 30 << "#";
        QTest::newRow("a sliver") << 4 << "";
    }

    void aNumberTheFarEdgeCutsShowsWholeOrAsMarks() {
        QFETCH(int, inView);
        QFETCH(QString, shown);
        nx::ListBox list;
        list.SetColumnCount(2);
        list.SetColumnAlignment(1, nx::ColumnAlign::Right);
        list.resize(300, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.SetColumnWidths(QStringLiteral("%1,100").arg(list.viewport()->width() - inView));
        list.AddRow(QStringList{"Magnesium", "251.328"});
        const QList<nx::test::DrawnCellText> drawn = nx::test::DrawnCellTexts(list);
        QString text;
        for (const nx::test::DrawnCellText& d : drawn)
            if (d.column == 1)
                text = d.text;
        if (shown == "#")
            QVERIFY2(!text.isEmpty() && text.count('#') == text.size(), qPrintable(text));
        else if (shown.isEmpty())
            QVERIFY2(text.isEmpty() || text.count('#') == text.size(), qPrintable(text));
        else
            QCOMPARE(text, shown);
        QCOMPARE(NumbersCutByTheEdges(list), QStringList());
        QCOMPARE(nx::test::ToolTipOf(list, 0, 1), text == "251.328" ? QString() : "251.328");
    }

    // A column wider than the list is shown to its end at the end of the scroll bar, cut at the
    // near edge: a number in it shows whole in the part in view, a text keeps its place.
    void aNumberTheNearEdgeCutsShowsWhole() {
        nx::ListBox list;
        list.SetColumnCount(3);
        list.resize(300, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.SetColumnWidths(QStringLiteral("60,60,%1").arg(list.viewport()->width() + 40));
        list.AddRow(QStringList{"Magnesium", "mg", "251.328"});
        list.AddRow(QStringList{"Zinc", "mg", "Beyond the edge of the list"});
        QScrollBar* bar = list.horizontalScrollBar();
        QApplication::processEvents(); // the list lays out its new columns
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(list.columnViewportPosition(2), -40);
        QCOMPARE(NumbersCutByTheEdges(list), QStringList());
        QString number, text;
        for (const nx::test::DrawnCellText& d : nx::test::DrawnCellTexts(list))
            (d.row == 0 ? number : text) = d.column == 2 ? d.text : QString();
        QCOMPARE(number, QStringLiteral("251.328"));
        QCOMPARE(text, QStringLiteral("Beyond the edge of the list"));
    }

    // A list made on its own and put into a scrolling area afterwards is drawn again as the
    // area scrolls sideways past it with its rows cut at the top and bottom: a number the area's
    // edge cut to marks shows whole once there is room, and the other way round.
    void aListPutIntoAScrollingAreaLaterFollowsItsScroll() {
        auto* list = new nx::ListBox;
        list->setObjectName(QStringLiteral("list"));
        list->SetColumnCount(4);
        for (int c = 1; c < 4; ++c)
            list->SetColumnAlignment(c, nx::ColumnAlign::Right);
        for (int r = 0; r < 30; ++r)
            list->AddRow(
                QStringList{QStringLiteral("Row %1").arg(r), "12345.678", "98.5", "4321.25"});
        QScrollArea area;
        auto* content = new QWidget;
        content->resize(1000, 800);
        list->setParent(content);
        list->setGeometry(100, 100, 500, 500);
        list->SetColumnWidths(QStringLiteral("120,120,120,120"));
        area.setWidget(content);
        area.resize(400, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.verticalScrollBar()->setValue(250);
        const QRect rows = list->viewport()->visibleRegion().boundingRect();
        QVERIFY(rows.top() > 0 && rows.bottom() < list->viewport()->height() - 1);
        QScrollBar* across = area.horizontalScrollBar();
        QStringList faults;
        for (int click = 1; across->value() < across->maximum(); ++click) {
            QTest::mouseClick(
                across, Qt::LeftButton, {},
                nx::test::ScrollBarPart(across, QStyle::SC_ScrollBarAddLine).center());
            faults << nx::test::ScreenFaults(list,
                                             QStringLiteral("right arrow clicked %1 times to %2")
                                                 .arg(click)
                                                 .arg(across->value()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join('\n')));
    }

    // What each child process checks, at the default font it was started with: every cell of
    // Nutrient Data of the ordinary diet shows whole, scrolled into view by the Right key.
    void ordinaryCellsShowWholeAtThisFont() {
        if (const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI"))
            QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()), dpi);
        nx::ListBox* table = analysis();
        QVERIFY(table);
        const int lastNutrient = 6 + 16 - 1;
        QCOMPARE(table->Heading(lastNutrient), QStringLiteral("Folate [ug]"));
        QMap<QPair<int, int>, QString> seen; // what each cell wholly in view shows
        for (int step = 0; step <= lastNutrient; ++step) {
            if (step > 0)
                QTest::keyClick(table, Qt::Key_Right);
            const QRect view = table->viewport()->rect();
            for (const nx::test::DrawnCellText& d : nx::test::DrawnCellTexts(*table))
                if (d.row >= 0 &&
                    view.contains(table->visualRect(table->model().index(d.row, d.column))))
                    seen[{d.row, d.column}] = d.text;
        }
        QStringList faults;
        for (int r = 0; r < table->ListCount(); ++r)
            for (int c = 0; c <= lastNutrient; ++c) {
                const QString text = table->Cell(r, c);
                if (!text.isEmpty() && seen.value({r, c}) != text)
                    faults << QStringLiteral("row %1 column %2 (%3): %4 shown as \"%5\"")
                                  .arg(r)
                                  .arg(c)
                                  .arg(table->Heading(c), text, seen.value({r, c}));
            }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join('\n')));
    }

    // At 120 and 144 dpi with the screen's scaling off the font grows and the columns with it.
    void ordinaryCellsShowWholeAtALargerFont_data() {
        QTest::addColumn<int>("dpi");
        QTest::newRow("120 dpi") << 120;
        QTest::newRow("144 dpi") << 144;
    }

    void ordinaryCellsShowWholeAtALargerFont() {
        QFETCH(int, dpi);
        const nx::test::ChildRun child =
            nx::test::RunAtFontDpi(QStringLiteral("ordinaryCellsShowWholeAtThisFont"), dpi);
        if (!nx::test::Passed(child))
            QFAIL("Nutrient Data at this font shows cells cut; the child's output is above");
    }
};

QTEST_MAIN(TestListEdges)
#include "tst_listedges.moc"
