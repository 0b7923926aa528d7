// Meal Averages and Daily Average align no column of their own: their values show as the
// list's default aligns them, the same in a fresh session as after an analysis that aligned
// the same columns on the decimal point.
#include "ActiveWindow.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using nx::test::DayMarkerRow;
using nx::test::MealMarkerRow;

namespace {

// Where each value of the table is drawn, from the cell's left edge, as "row,column: x".
QStringList ValuePlaces(nx::ListBox& list) {
    QStringList places;
    for (int r = 0; r < list.ListCount(); ++r)
        for (int c = 2; c < list.ColumnCount(); ++c) {
            if (list.Cell(r, c).isEmpty())
                continue;
            const QRect cell = list.visualRect(list.model().index(r, c));
            const int x = int(nx::test::DrawnCell(list, r, c).at.x()) - cell.left();
            places << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(x);
        }
    return places;
}

} // namespace

class TestSummaryAlignment : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    Nutrofex* w = nullptr;

    QStringList run(QRadioButton* analysis) {
        QTest::mouseClick(analysis, Qt::LeftButton, Qt::KeyboardModifiers(),
                          QPoint(8, analysis->height() / 2));
        return ValuePlaces(*w->Summary);
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY((w = nx::test::ActiveMainWindow()));
        nx::test::SetRows(w->DietList, {{"150", "gm", "A", "7", "Apple, raw"},
                                        MealMarkerRow("-20", "End of Breakfast"),
                                        {"250", "ml", "AB", "7", "Milk, whole"},
                                        MealMarkerRow("-40", "End of Midday Meal"),
                                        DayMarkerRow(1)});
        w->TabPanel1->setCurrentIndex(1);
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void averagesAlignAsInAFreshSession() {
        const QStringList mealAverages = run(w->AnalyseMealAverages);
        const QStringList dailyAverage = run(w->AnalyseDailyAverage);
        QVERIFY(!mealAverages.isEmpty() && !dailyAverage.isEmpty());
        // As the list's default aligns them: on the left, where the names start.
        const QRect name = w->Summary->visualRect(w->Summary->model().index(0, 0));
        const int left = int(nx::test::DrawnCell(*w->Summary, 0, 0).at.x()) - name.left();
        for (const QString& place : mealAverages + dailyAverage)
            QCOMPARE(place.section(": ", 1).toInt(), left);

        // Meal Summary and Day Summary align the same columns on the decimal point.
        run(w->AnalyseMealSummary);
        QCOMPARE(run(w->AnalyseMealAverages), mealAverages);
        run(w->AnalyseDaySummary);
        QCOMPARE(run(w->AnalyseDailyAverage), dailyAverage);
    }
};

QTEST_MAIN(TestSummaryAlignment)
#include "tst_summaryalignment.moc"
