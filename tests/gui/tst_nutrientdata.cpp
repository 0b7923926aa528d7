// The "Nutrient Data" table: rebuilt from the diet when the analysis page is shown, and kept
// in step with the diet while that page stays shown.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using nx::test::DayMarkerRow;
using nx::test::MealMarkerRow;
using nx::test::ScriptedModals;
using nx::test::SetRows;

namespace {

// A food row's cells 0 to 11 followed by nothing, or a marker row's followed by the formatted
// zero of every column after the six nutrients.
QStringList foodCells(QStringList cells) {
    cells.resize(200);
    return cells;
}
QStringList markerCells(QStringList cells) {
    while (cells.size() < 200)
        cells << QStringLiteral("0.000");
    return cells;
}

} // namespace

class TestNutrientData : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home; // before the window, which reads the database when it opens
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    void setDiet(const QList<QStringList>& rows) { SetRows(w->DietList, rows); }
    QStringList analysisRow(int r) const {
        QStringList cells;
        for (int c = 0; c < 200; ++c)
            cells << w->Analysis->Cell(r, c);
        return cells;
    }
    void showPage(int page) { w->TabPanel1->setCurrentIndex(page); }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QVERIFY(modals.takeMessages().isEmpty());
    }

    void init() {
        showPage(0);
        w->AnalyseDiet->click();
        setDiet({});
    }

    void cleanup() {
        QCOMPARE(modals.takeBeeps(), 0);
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    void everyCellOfASmallDiet() {
        // Nutrient columns: Energy, Protein, Fat, Vitamin C, Sodium, Iron.
        setDiet({{"150", "gm", "A", "7", "Apple, raw"},
                 {"200", "ml", "AB", "7", "Milk, whole"}, // density 1.03
                 MealMarkerRow("-20", "End of Breakfast"),
                 {"50", "gm", "5", "7", "Bread, white"}, // its meal ends in the next day
                 DayMarkerRow(1),
                 {"100", "ml", "C", "9", "Orange juice, 100%"}, // density 1.04
                 MealMarkerRow("-40", "End of Midday Meal"),
                 {"100", "gm", "12", "7", "Rice, boiled"}}); // after every marker
        showPage(1);

        const QList<QStringList> expected{
            foodCells({"150", "gm", "A", "7", "Apple, raw", "150", "327.000", "0.450", "0.300",
                       "8.550", "1.500", "0.150"}),
            // Two code letters: found under the key every other view uses.
            foodCells({"200", "ml", "AB", "7", "Milk, whole", "206", "562.380", "6.798", "7.416",
                       "-", "90.640", "-"}),
            markerCells({"-", "-", "$", "-20", "End of Breakfast", "356", "889.380", "7.248",
                         "7.716", "8.550", "92.140", "0.150"}),
            // A one-digit code letter shows in the table's own form and is still found.
            foodCells({"50", "gm", "05", "007", "Bread, white", "50", "520.000", "4.450", "1.200",
                       "-", "225.000", "0.600"}),
            markerCells({"-", "-", "#", "-100", "End of Day 1", "406", "1409.380", "11.698",
                         "8.916", "8.550", "317.140", "0.750"}),
            foodCells({"100", "ml", "C", "9", "Orange juice, 100%", "104", "197.600", "0.728", "-",
                       "52.000", "1.040", "-"}),
            markerCells({"-", "-", "$", "-40", "End of Midday Meal", "154", "717.600", "5.178",
                         "1.200", "52.000", "226.040", "0.600"}),
            // The first of two Protein rows counts; an empty Fat text is 0.
            foodCells({"100", "gm", "12", "007", "Rice, boiled", "100", "545.000", "2.700", "0.000",
                       "-", "1.000", "-"}),
        };
        QCOMPARE(w->Analysis->ListCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(analysisRow(r), expected[r]);
        // The diet keeps its own cells.
        QCOMPARE(w->DietList->Cell(3, 2), QStringLiteral("5"));
        QCOMPARE(w->DietList->Cell(3, 3), QStringLiteral("7"));
        QVERIFY(w->Analysis->isVisibleTo(w));
        QVERIFY(!w->Summary->isVisibleTo(w));
    }

    void onlyTheAnalysisPageRebuilds() {
        setDiet({{"100", "gm", "A", "7", "Apple, raw"}});
        showPage(1);
        QCOMPARE(w->Analysis->Cell(0, 6), QStringLiteral("218.000"));

        w->DietList->SetCell(0, 0, QStringLiteral("200"));
        w->DietList->AddRow(MealMarkerRow("-20", "End of Breakfast"));
        showPage(0);
        QCOMPARE(w->Analysis->ListCount(), 1);
        QCOMPARE(w->Analysis->Cell(0, 0), QStringLiteral("100"));
        QCOMPARE(w->Analysis->Cell(0, 6), QStringLiteral("218.000"));

        showPage(1);
        QCOMPARE(w->Analysis->ListCount(), 2);
        QCOMPARE(w->Analysis->Cell(0, 6), QStringLiteral("436.000"));

        // Every turn rebuilds, also with the diet unchanged.
        w->Analysis->SetCell(1, 6, QStringLiteral("stale"));
        showPage(0);
        showPage(1);
        QCOMPARE(w->Analysis->Cell(1, 6), QStringLiteral("436.000"));

        setDiet({});
        showPage(0);
        showPage(1);
        QCOMPARE(w->Analysis->ListCount(), 0);
    }

    // A missing database leaves the table as the last build left it while the diet is the one
    // it was built from, and empties it once the diet has changed.
    void aMissingDatabaseLeavesTheTableOfTheSameDiet() {
        setDiet({{"100", "gm", "A", "7", "Apple, raw"}});
        showPage(1);
        showPage(0);
        QVERIFY(home.removeDatabase());
        for (const bool changed : {false, true}) {
            if (changed)
                w->DietList->SetCell(0, 0, QStringLiteral("200"));
            showPage(1);
            showPage(0);
            QCOMPARE(modals.takeBeeps(), 1);
            QCOMPARE(modals.takePrompts(), QStringList{"The database couldn't be opened."});
            QCOMPARE(w->Analysis->ListCount(), changed ? 0 : 1);
        }
        QCOMPARE(w->Analysis->Cell(0, 4), QString());
        QVERIFY(home.buildFixtureDatabase());
    }

    void nutrientDataButtonBringsTheTableBack() {
        setDiet({{"100", "gm", "A", "7", "Apple, raw"}});
        showPage(1);
        w->Summary->setVisible(true);
        w->Analysis->setVisible(false);
        w->Analysis->SetCell(0, 6, QStringLiteral("kept"));
        w->AnalyseDiet->click();
        QVERIFY(!w->Summary->isVisibleTo(w));
        QVERIFY(w->Analysis->isVisibleTo(w));
        QCOMPARE(w->Analysis->Cell(0, 6), QStringLiteral("kept")); // shown, not rebuilt
    }

    void theChosenAnalysisFollowsTheDiet() {
        setDiet({{"100", "gm", "A", "7", "Apple, raw"}, MealMarkerRow("-20", "End of Breakfast")});
        showPage(1);
        w->AnalyseMealSummary->click();
        QVERIFY(w->Summary->isVisibleTo(w));
        QCOMPARE(w->Summary->Heading(2), QStringLiteral("End of Breakfast"));

        // A diet opened or started while the page is shown: both tables follow it.
        setDiet(
            {{"200", "gm", "A", "7", "Apple, raw"}, MealMarkerRow("-40", "End of Midday Meal")});
        w->RefreshShownAnalysis();
        QVERIFY(w->Summary->isVisibleTo(w));
        QCOMPARE(w->Summary->Heading(2), QStringLiteral("End of Midday Meal"));
        QCOMPARE(w->Analysis->Cell(1, 4), QStringLiteral("End of Midday Meal"));

        // Turning to the page with a summary chosen rebuilds that summary and, out of sight,
        // the Nutrient Data table, which "Nutrient Data" then shows as it is.
        showPage(0);
        setDiet(
            {{"300", "gm", "A", "7", "Apple, raw"}, MealMarkerRow("-70", "End of During Evening")});
        showPage(1);
        QCOMPARE(w->Summary->Heading(2), QStringLiteral("End of During Evening"));
        QVERIFY(!w->Analysis->isVisibleTo(w));
        w->AnalyseDiet->click();
        QCOMPARE(w->Analysis->Cell(0, 6), QStringLiteral("654.000"));

        // On the diet page nothing is rebuilt.
        showPage(0);
        setDiet({});
        w->RefreshShownAnalysis();
        QCOMPARE(w->Analysis->ListCount(), 2);
    }

    void newAndOpenWhileShownRebuildTheTable() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.nx2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Kestrelbay\nNutrofex 2\nA\t7\t100\tgm\tApple, raw\n"
                   "$\t-20\t-\t-\tEnd of Breakfast\n");
        file.close();
        setDiet({{"300", "gm", "A", "7", "Apple, raw"}});
        w->SetDirtyLaundry(false);
        showPage(1);
        QCOMPARE(w->Analysis->ListCount(), 1);

        modals.answerFile(path);
        w->OpenDiet();
        QCOMPARE(w->Analysis->ListCount(), 2);
        QCOMPARE(w->Analysis->Cell(0, 0), QStringLiteral("100"));

        w->NewDiet();
        QCOMPARE(w->Analysis->ListCount(), 0);
        modals.takeDialogs();
    }
};

QTEST_MAIN(TestNutrientData)
#include "tst_nutrientdata.moc"
