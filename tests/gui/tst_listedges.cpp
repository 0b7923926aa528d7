// A list's edges never show a number as a part of itself: the lists scroll sideways by whole
// columns, so the first column shown is whole, and a cell the far edge cuts shows its number
// whole or as "#" marks; a heading cut by an edge ends in "…". Read from what the lists paint of
// an ordinary diet, scrolled as a user scrolls them: by the Right key, by dragging the scroll
// bar and by a sideways wheel. The columns grow with the font, so the cells that show whole at
// the default font show whole at a larger one too.
#include "ActiveWindow.h"
#include "ChildRun.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "MouseDrag.h"
#include "ScriptedModals.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/ListBox.h"
#include "platform/TextNumber.h"

#include <QHeaderView>
#include <QMap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr QChar Ellipsis(0x2026);

// Foods with their usual figures per 100 g and the nutrients a food table lists.
const char OrdinarySql[] = R"(
CREATE TABLE Categories (Category TEXT, CategoryName TEXT, CatColumn TEXT);
INSERT INTO Categories VALUES ('A', 'Cereals and Millets', '1');
INSERT INTO Categories VALUES ('B', 'Grain Legumes', '2');
INSERT INTO Categories VALUES ('C', 'Green Leafy Vegetables', '3');
INSERT INTO Categories VALUES ('E', 'Fruits', '4');
INSERT INTO Categories VALUES ('L', 'Milk and Milk Products', '5');
CREATE TABLE FoodNames (FoodCode TEXT, CodeLetter TEXT, CodeNumber TEXT, FoodName TEXT,
                        CatGroup TEXT);
INSERT INTO FoodNames VALUES ('A001', 'A', '001', 'Rice, raw, milled', 'A');
INSERT INTO FoodNames VALUES ('A015', 'A', '015', 'Wheat flour, atta', 'A');
INSERT INTO FoodNames VALUES ('B012', 'B', '012', 'Lentil dal', 'B');
INSERT INTO FoodNames VALUES ('C045', 'C', '045', 'Spinach', 'C');
INSERT INTO FoodNames VALUES ('E031', 'E', '031', 'Banana, ripe', 'E');
INSERT INTO FoodNames VALUES ('L002', 'L', '002', 'Milk, whole, cow', 'L');
CREATE TABLE CSM (FoodCode TEXT, Density TEXT, DeeBee TEXT, Portion1 TEXT, Weight1 TEXT,
                  Portion2 TEXT, Weight2 TEXT);
INSERT INTO CSM SELECT FoodCode, '', 'IFCT', '', '', '', '' FROM FoodNames WHERE CodeLetter <> 'L';
INSERT INTO CSM VALUES ('L002', '1.03', 'IFCT', '1 glass', '206', '', '');
CREATE TABLE NutrNames (NutrientName TEXT, Unit TEXT, Tag TEXT, DecPlaces TEXT,
                        NutrOrder INTEGER);
INSERT INTO NutrNames VALUES ('Energy', 'kJ', 'ENERC', '0', 1);
INSERT INTO NutrNames VALUES ('Protein', 'g', 'PROT', '1', 2);
INSERT INTO NutrNames VALUES ('Total Fat', 'g', 'FAT', '1', 3);
INSERT INTO NutrNames VALUES ('Carbohydrate', 'g', 'CHO', '1', 4);
INSERT INTO NutrNames VALUES ('Dietary Fibre', 'g', 'FIB', '1', 5);
INSERT INTO NutrNames VALUES ('Calcium', 'mg', 'CA', '0', 6);
INSERT INTO NutrNames VALUES ('Magnesium', 'mg', 'MG', '0', 7);
INSERT INTO NutrNames VALUES ('Iron', 'mg', 'FE', '2', 8);
INSERT INTO NutrNames VALUES ('Zinc', 'mg', 'ZN', '2', 9);
INSERT INTO NutrNames VALUES ('Sodium', 'mg', 'NA', '0', 10);
INSERT INTO NutrNames VALUES ('Potassium', 'mg', 'K', '0', 11);
INSERT INTO NutrNames VALUES ('Vitamin C', 'mg', 'VITC', '0', 12);
INSERT INTO NutrNames VALUES ('Thiamine', 'mg', 'THIA', '2', 13);
INSERT INTO NutrNames VALUES ('Riboflavin', 'mg', 'RIBF', '2', 14);
INSERT INTO NutrNames VALUES ('Niacin', 'mg', 'NIA', '1', 15);
INSERT INTO NutrNames VALUES ('Folate', 'ug', 'FOL', '0', 16);
CREATE TABLE Nutrients (FoodCode TEXT, Tag TEXT, Nutrient TEXT);
CREATE TABLE Figures (FoodCode TEXT, Row TEXT);
INSERT INTO Figures VALUES
  ('A001', '1491 7.94 0.52 78.24 2.81 7.49 19.30 0.65 1.21 2.48 108 0 0.05 0.05 1.69 9.32'),
  ('A015', '1340 10.57 1.53 64.17 11.36 30.94 125.0 4.10 2.18 3.81 315 0 0.42 0.15 3.48 29.22'),
  ('B012', '1343 24.35 0.75 48.91 10.82 56.33 104.2 7.06 3.11 28.2 789 0 0.48 0.12 1.98 140.1'),
  ('C045', '103 2.14 0.64 2.05 2.35 82.58 84.21 2.97 0.56 52.9 593 28.9 0.07 0.12 0.52 140.2'),
  ('E031', '416 1.17 0.32 21.02 1.95 5.86 31.12 0.28 0.16 1.14 362 8.2 0.03 0.06 0.72 20.3'),
  ('L002', '301 3.26 4.45 4.53 0 118.0 11.50 0.08 0.44 43.6 146 0.9 0.04 0.17 0.09 5.0');
WITH RECURSIVE Split(FoodCode, Position, Value, Rest) AS (
  SELECT FoodCode, 0, '', Row || ' ' FROM Figures
  UNION ALL
  SELECT FoodCode, Position + 1, substr(Rest, 1, instr(Rest, ' ') - 1),
         substr(Rest, instr(Rest, ' ') + 1)
  FROM Split WHERE Rest <> '')
INSERT INTO Nutrients
  SELECT FoodCode, Tag, Value FROM Split JOIN NutrNames ON NutrOrder = Position;
DROP TABLE Figures;
)";

QStringList Food(const char* amount, const char* unit, const char* letter, const char* number,
                 const char* name) {
    return {amount, unit, letter, number, name};
}

// Days of three meals.
QList<QStringList> OrdinaryDiet(int days = 2) {
    using nx::test::DayMarkerRow;
    using nx::test::MealMarkerRow;
    QList<QStringList> diet;
    for (int day = 1; day <= days; ++day)
        diet << Food(day == 1 ? "250" : "120", "gm", "A", "001", "Rice, raw, milled")
             << Food("120", "gm", "B", "012", "Lentil dal")
             << Food("100", "gm", "C", "045", "Spinach") << MealMarkerRow("-20", "End of Breakfast")
             << Food("200", "ml", "L", "002", "Milk, whole, cow")
             << Food(day == 1 ? "150" : "250", "gm", "E", "031", "Banana, ripe")
             << MealMarkerRow("-40", "End of Midday Meal")
             << Food("250", "gm", "A", "015", "Wheat flour, atta")
             << Food("100", "gm", "C", "045", "Spinach")
             << MealMarkerRow("-60", "End of Evening Meal") << DayMarkerRow(day);
    return diet;
}

QString Where(const QRectF& box, int width) {
    return QStringLiteral("from x %1 to %2 of %3").arg(box.left()).arg(box.right()).arg(width);
}

// Every number the list draws that is a part of itself, or cut by the list's edge: a number
// shows whole and wholly in view, or as "#" marks. Empty when none.
QStringList NumbersCutByTheEdges(nx::ListBox& list) {
    QStringList faults;
    const int width = list.viewport()->width();
    for (const nx::test::DrawnCellText& d : nx::test::DrawnCellTexts(list)) {
        if (d.row < 0) {
            faults
                << QStringLiteral("\"%1\" drawn in no cell, %2").arg(d.text, Where(d.box, width));
            continue;
        }
        const QString text = list.Cell(d.row, d.column);
        if (!nx::IsStoredNumber(text))
            continue;
        const bool marks = !d.text.isEmpty() && d.text.count('#') == d.text.size();
        const bool whole = d.text == text && d.box.left() >= 0 && d.box.right() <= width;
        if (!marks && !whole)
            faults << QStringLiteral("row %1 column %2: %3 drawn as \"%4\" %5")
                          .arg(d.row)
                          .arg(d.column)
                          .arg(text, d.text, Where(d.box, width));
    }
    return faults;
}

// Every heading the list draws that is cut without "…" or drawn past the list's edge.
QStringList HeadingsCutByTheEdges(nx::ListBox& list) {
    QHeaderView* header = list.horizontalHeader();
    if (header->isHidden())
        return {};
    const int width = header->viewport()->width();
    QMap<int, nx::test::DrawnText> shown; // by column: its texts joined
    for (const nx::test::DrawnText& d : nx::test::DrawnTexts(*header->viewport())) {
        const int column = header->logicalIndexAt(int(d.box.left()) + 1);
        if (shown.contains(column)) {
            shown[column].text += d.text;
            shown[column].box |= d.box;
        } else {
            shown[column] = d;
        }
    }
    QStringList faults;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QString heading = list.Heading(it.key());
        const QString drawn = it->text;
        const bool inView = it->box.left() >= 0 && it->box.right() <= width;
        const bool marked =
            drawn == heading || (drawn.endsWith(Ellipsis) && heading.startsWith(drawn.chopped(1)));
        if (!inView || !marked)
            faults << QStringLiteral("heading of column %1: \"%2\" drawn as \"%3\" %4")
                          .arg(it.key())
                          .arg(heading, drawn, Where(it->box, width));
    }
    return faults;
}

// How many numbers the list draws whole.
int WholeNumbers(nx::ListBox& list) {
    int whole = 0;
    for (const nx::test::DrawnCellText& d : nx::test::DrawnCellTexts(list))
        whole += d.row >= 0 && nx::IsStoredNumber(d.text) && d.text == list.Cell(d.row, d.column);
    return whole;
}

// The handle of a scroll bar, as its style places it.
QRect HandleOf(QScrollBar* bar) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider,
                                        bar);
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

        const QPoint grip = HandleOf(bar).center();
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
