// The six summary analyses on a small food database whose every number is checked by hand.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QRadioButton>
#include <QTest>

using nx::test::DayMarkerRow;
using nx::test::MealMarkerRow;
using nx::test::ScriptedModals;
using Table = QList<QStringList>;

namespace {

// Per 100 g. Milk is the one food with a density, so its "ml" rows are scaled by 1.03.
const char* const SummarySql = R"(
CREATE TABLE Categories (Category TEXT, CategoryName TEXT, CatColumn TEXT);
INSERT INTO Categories VALUES ('VE', 'Vegetables', '3');
INSERT INTO Categories VALUES ('DA', 'Dairy', '1');
INSERT INTO Categories VALUES ('FR', 'Fruit', '2');
CREATE TABLE FoodNames (FoodCode TEXT, CodeLetter TEXT, CodeNumber TEXT, FoodName TEXT,
                        CatGroup TEXT);
INSERT INTO FoodNames VALUES ('M1', 'M', '1', 'Milk', 'DA');
INSERT INTO FoodNames VALUES ('F1', 'F', '1', 'Apple', 'FR');
INSERT INTO FoodNames VALUES ('V1', 'V', '1', 'Carrot', 'VE');
INSERT INTO FoodNames VALUES ('W1', 'W', '1', 'Water', 'VE');
CREATE TABLE CSM (FoodCode TEXT, Density TEXT, DeeBee TEXT, Portion1 TEXT, Weight1 TEXT,
                  Portion2 TEXT, Weight2 TEXT);
INSERT INTO CSM VALUES ('M1', '1.03', 'USDA', '1 cup', '244', '', '');
INSERT INTO CSM VALUES ('F1', '', 'USDA', '1 apple', '150', '', '');
INSERT INTO CSM VALUES ('V1', '', 'USDA', '1 carrot', '60', '', '');
CREATE TABLE NutrNames (NutrientName TEXT, Unit TEXT, Tag TEXT, DecPlaces TEXT,
                        NutrOrder INTEGER);
INSERT INTO NutrNames VALUES ('Protein', 'g', 'PROT', '1', 2);
INSERT INTO NutrNames VALUES ('Energy', 'kJ', 'ENERC', '0', 1);
CREATE TABLE Nutrients (FoodCode TEXT, Tag TEXT, Nutrient TEXT);
INSERT INTO Nutrients VALUES ('M1', 'ENERC', '270');
INSERT INTO Nutrients VALUES ('M1', 'PROT', '3.3');
INSERT INTO Nutrients VALUES ('F1', 'ENERC', '180');
INSERT INTO Nutrients VALUES ('F1', 'PROT', '0.4');
INSERT INTO Nutrients VALUES ('V1', 'ENERC', '135');
INSERT INTO Nutrients VALUES ('V1', 'PROT', '1.2');
INSERT INTO Nutrients VALUES ('W1', 'ENERC', '0');
INSERT INTO Nutrients VALUES ('W1', 'PROT', '0');
)";

// Groups whose CatColumn names no category column: zero, text, one past the last, huge,
// negative; and 2.9, which is cut to the Fruit column.
const char* const OddCategoriesSql = R"(
INSERT INTO Categories VALUES ('XA', 'Zero', '0');
INSERT INTO Categories VALUES ('XB', 'Text', 'abc');
INSERT INTO Categories VALUES ('XC', 'Past', '10');
INSERT INTO Categories VALUES ('XD', 'Huge', '1e300');
INSERT INTO Categories VALUES ('XE', 'Negative', '-3');
INSERT INTO Categories VALUES ('XF', 'Fraction', '2.9');
INSERT INTO FoodNames VALUES ('Z1', 'Z', '1', 'Zero food', 'XA');
INSERT INTO FoodNames VALUES ('Z2', 'Z', '2', 'Text food', 'XB');
INSERT INTO FoodNames VALUES ('Z3', 'Z', '3', 'Past food', 'XC');
INSERT INTO FoodNames VALUES ('Z4', 'Z', '4', 'Huge food', 'XD');
INSERT INTO FoodNames VALUES ('Z5', 'Z', '5', 'Negative food', 'XE');
INSERT INTO FoodNames VALUES ('Z6', 'Z', '6', 'Fraction food', 'XF');
INSERT INTO Nutrients SELECT FoodCode, 'ENERC', '100' FROM FoodNames WHERE CodeLetter = 'Z';
INSERT INTO Nutrients SELECT FoodCode, 'PROT', '1' FROM FoodNames WHERE CodeLetter = 'Z';
)";

// The third and fourth cells are the code letter and number that the fixture's FoodNames pairs
// into a FoodCode, so "M" with "1" picks Milk (M1) and "F" picks Apple (F1); unit "gm" weighs the
// amount as is, while "ml" is scaled by the food's density.
QStringList Food(const char* amount, const char* unit, const char* letter) {
    return {amount, unit, letter, "1", "food"};
}

// Two days: a breakfast on both, a midday meal on the first; milk in ml, apples in gm.
// Milk 200 ml: factor 2 x 1.03 = 2.06, Energy 556.2, Protein 6.798. Apple 150 gm: 270, 0.6.
// Apple 100 gm: 180, 0.4. Milk 100 ml: 278.1, 3.399.
Table HandCheckedDiet() {
    // Each marker closes the foods listed since the one before it. Going by the Meal Averages
    // table, -20 lands in Breakfast's column and -40 in Midday Meal's. Day 1 is then 826.2 + 180 =
    // 1006.2 kJ, and day 2 is the lone 278.1.
    return {Food("200", "ml", "M"),
            Food("150", "gm", "F"),
            MealMarkerRow("-20", "End of Breakfast"),
            Food("100", "gm", "F"),
            MealMarkerRow("-40", "End of Midday Meal"),
            DayMarkerRow(1),
            Food("100", "ml", "M"),
            MealMarkerRow("-20", "End of Breakfast"),
            DayMarkerRow(2)};
}

// The seven meal-kind headings that Meal Averages shows in this order after Nutrient and Unit,
// even when no meal of a kind was eaten.
const QStringList MealKinds{
    "End of Early Morning",    "End of Breakfast",    "End of During Morning", "End of Midday Meal",
    "End of During Afternoon", "End of Evening Meal", "End of During Evening"};

} // namespace

// One main window is shared by every test. Each test sets its whole diet before running, so no
// test relies on rows left by another.
class TestSummaries : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home{false};
    // Scripted answers to modal dialogs; cleanup fails any test that leaves one unused.
    ScriptedModals modals;
    // Set once in initTestCase, after the database is built.
    Nutrofex* w = nullptr;

    // Looks the analysis's radio button up by object name; null when no such button exists.
    QRadioButton* button(const QString& name) const { return w->findChild<QRadioButton*>(name); }
    // Replaces every row of the diet list, so a test starts from exactly the rows it gives.
    void setDiet(const Table& diet) { nx::test::SetRows(w->DietList, diet); }
    // The headings, then every row, of the columns Summary shows.
    Table shown() const {
        const nx::ListBox& s = *w->Summary;
        Table table;
        QStringList headings;
        // Headings go in as row 0, so one comparison checks both the headings and the cells.
        for (int c = 0; c < s.ColumnCount(); ++c)
            headings << s.Heading(c);
        table << headings;
        for (int r = 0; r < s.ListCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < s.ColumnCount(); ++c)
                cells << s.Cell(r, c);
            table << cells;
        }
        return table;
    }
    // The table is read straight after the click, so the analysis must have filled Summary by the
    // time click() returns.
    Table run(const QString& analysis) {
        QRadioButton* b = button(analysis);
        // A missing button gives a one-cell table naming it, so the comparison fails with that
        // name rather than dereferencing null.
        if (!b)
            return {{"no button " + analysis}};
        b->click();
        return shown();
    }
    // Shared rows for the four analyses that group food by meal or day markers.
    static void addMealAndDayAnalyses() {
        QTest::addColumn<QString>("analysis");
        for (const char* name : {"AnalyseMealSummary", "AnalyseMealAverages", "AnalyseDaySummary",
                                 "AnalyseDailyAverage"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

  private slots:
    // The database is built before the main window is first asked for, so the window is created
    // over this fixture.
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(QString::fromUtf8(SummarySql)));
        w = Nutrofex::Instance();
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // decimalAligned is true only for the tables that sum amounts; the averages rows skip the
    // alignment checks.
    void handCheckedDiet_data() {
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<Table>("expected");
        QTest::addColumn<bool>("decimalAligned");
        // Breakfast 1 is 556.2 + 270 = 826.2 kJ and 6.798 + 0.6 = 7.398 g, shown as 826 and 7.4 at
        // Energy's 0 and Protein's 1 decimal places.
        QTest::newRow("Meal Summary") << "AnalyseMealSummary"
                                      << Table{{"Nutrient", "Unit", "End of Breakfast",
                                                "End of Midday Meal", "End of Breakfast"},
                                               {"Energy", "kJ", "826", "180", "278"},
                                               {"Protein", "g", "7.4", "0.4", "3.4"}}
                                      << true;
        // Breakfasts (826.2 + 278.1) / 2 and (7.398 + 3.399) / 2; one midday meal.
        QTest::newRow("Meal Averages") << "AnalyseMealAverages"
                                       << Table{QStringList{"Nutrient", "Unit"} + MealKinds,
                                                {"Energy", "kJ", "", "552", "", "180", "", "", ""},
                                                {"Protein", "g", "", "5.4", "", "0.4", "", "", ""}}
                                       << false;
        QTest::newRow("Day Summary") << "AnalyseDaySummary"
                                     << Table{{"Nutrient", "Unit", "End of Day 1", "End of Day 2"},
                                              {"Energy", "kJ", "1006", "278"},
                                              {"Protein", "g", "7.8", "3.4"}}
                                     << true;
        // (1006.2 + 278.1) / 2 and (7.798 + 3.399) / 2.
        QTest::newRow("Daily Average") << "AnalyseDailyAverage"
                                       << Table{{"Nutrient", "Unit", "Daily Average"},
                                                {"Energy", "kJ", "642"},
                                                {"Protein", "g", "5.6"}}
                                       << false;
        // Headed in Category order; Vegetables has no food in this diet.
        QTest::newRow("FoodGroups as Amounts")
            << "AnalyseFoodGroupsAsAmounts"
            << Table{{"Nutrient", "Unit", "Dairy", "Fruit", "Vegetables"},
                     {"Energy", "kJ", "834", "450", ""},
                     {"Protein", "g", "10.2", "1.0", ""}}
            << true;
        // 834 / 1284 and 450 / 1284; 10.2 / 11.2 and 1.0 / 11.2.
        QTest::newRow("FoodGroups as %")
            << "AnalyseFoodGroupsAsPercentages"
            << Table{{"Nutrient", "Unit", "Dairy", "Fruit", "Vegetables"},
                     {"Energy", "kJ", "65.0", "35.0", "0.0"},
                     {"Protein", "g", "91.1", "8.9", "0.0"}}
            << true;
    }
    // Summary is hidden and Analysis shown first, so the checks after the run prove that running a
    // summary swaps the two.
    void handCheckedDiet() {
        QFETCH(QString, analysis);
        QFETCH(Table, expected);
        QFETCH(bool, decimalAligned);
        setDiet(HandCheckedDiet());
        w->Summary->setVisible(false);
        w->Analysis->setVisible(true);
        QCOMPARE(run(analysis), expected);
        // isHidden is used, not isVisible, because a test window need not be shown for the
        // widget's own flag to be checked.
        QVERIFY(!w->Summary->isHidden());
        QVERIFY(w->Analysis->isHidden());
        QVERIFY(w->Summary->HasHeading());
        // Name and amount columns are 150 scaled pixels wide and the unit column 40.
        QCOMPARE(w->Summary->columnWidth(0), w->Summary->Scaled(150));
        QCOMPARE(w->Summary->columnWidth(1), w->Summary->Scaled(40));
        QCOMPARE(w->Summary->columnWidth(2), w->Summary->Scaled(150));
        if (decimalAligned) {
            QCOMPARE(w->Summary->ColumnAlignment(2), nx::ColumnAlign::Decimal);
            QCOMPARE(w->Summary->ColumnAlignmentOffset(2), -30);
        }
        // Again on the same diet: the same table, nothing carried over.
        QCOMPARE(run(analysis), expected);
        // Running an analysis must leave the diet's nine rows untouched.
        QCOMPARE(w->DietList->ListCount(), HandCheckedDiet().size());
    }

    // Three apples of 12 g add 21.6 kJ and 0.048 g each. Carried as shown text the cells would
    // end at 66 and 0.0; the exact sums are 64.8 and 0.144.
    void runningTotalsAreExactSumsShownRounded_data() {
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<int>("column");
        QTest::newRow("Meal Summary") << "AnalyseMealSummary" << 2;
        QTest::newRow("Meal Averages") << "AnalyseMealAverages" << 3;
        QTest::newRow("Day Summary") << "AnalyseDaySummary" << 2;
        QTest::newRow("Daily Average") << "AnalyseDailyAverage" << 2;
        QTest::newRow("FoodGroups as Amounts") << "AnalyseFoodGroupsAsAmounts" << 3;
    }
    // Each row averages over one meal or one day, so every analysis gives the same 64.8 and 0.144.
    // Columns 3 are Breakfast in Meal Averages and Fruit in FoodGroups as Amounts.
    void runningTotalsAreExactSumsShownRounded() {
        QFETCH(QString, analysis);
        QFETCH(int, column);
        setDiet({Food("12", "gm", "F"), Food("12", "gm", "F"), Food("12", "gm", "F"),
                 MealMarkerRow("-20", "End of Breakfast"), DayMarkerRow(1)});
        const Table table = run(analysis);
        QCOMPARE(table.value(1).value(column), QStringLiteral("65"));
        QCOMPARE(table.value(2).value(column), QStringLiteral("0.1"));
    }

    void emptyDietGivesNamesAndUnits_data() {
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("Meal Summary") << "AnalyseMealSummary" << QStringList{"Nutrient", "Unit"};
        QTest::newRow("Meal Averages")
            << "AnalyseMealAverages" << QStringList{"Nutrient", "Unit"} + MealKinds;
        QTest::newRow("Day Summary") << "AnalyseDaySummary" << QStringList{"Nutrient", "Unit"};
        QTest::newRow("Daily Average")
            << "AnalyseDailyAverage" << QStringList{"Nutrient", "Unit", "Daily Average"};
        const QStringList groups{"Nutrient", "Unit", "Dairy", "Fruit", "Vegetables"};
        QTest::newRow("FoodGroups as Amounts") << "AnalyseFoodGroupsAsAmounts" << groups;
        QTest::newRow("FoodGroups as %") << "AnalyseFoodGroupsAsPercentages" << groups;
    }
    // blanks has one empty cell per heading past Nutrient and Unit. Meal and Day Summary have
    // none, so their rows hold just a name and a unit. With no food at all, even the percentage
    // cells stay blank.
    void emptyDietGivesNamesAndUnits() {
        QFETCH(QString, analysis);
        QFETCH(QStringList, headings);
        setDiet({});
        const QStringList blanks(headings.size() - 2);
        QCOMPARE(run(analysis), (Table{headings, QStringList{"Energy", "kJ"} + blanks,
                                       QStringList{"Protein", "g"} + blanks}));
        QVERIFY(!w->Summary->isHidden());
        QVERIFY(w->Analysis->isHidden());
    }

    // Foods without any marker are closed by none: no meal or day column shows them, and the
    // averages have nothing to divide.
    void foodsWithoutMarkersShowNowhere_data() { addMealAndDayAnalyses(); }
    // Heading plus two nutrient rows. The averages keep their fixed columns, all blank.
    void foodsWithoutMarkersShowNowhere() {
        QFETCH(QString, analysis);
        setDiet({Food("100", "gm", "F"), Food("100", "ml", "M")});
        const Table table = run(analysis);
        QCOMPARE(table.size(), 3);
        for (const QStringList& row : table.mid(1))
            for (int c = 2; c < row.size(); ++c)
                QCOMPARE(row[c], QString());
        // The two summaries add no column at all when no marker closes anything.
        if (analysis == QLatin1String("AnalyseMealSummary") ||
            analysis == QLatin1String("AnalyseDaySummary"))
            QCOMPARE(w->Summary->ColumnCount(), 2);
    }

    // Food rows after the last marker change no meal or day table.
    void foodsAfterTheLastMarkerAreLeftOut_data() { addMealAndDayAnalyses(); }
    // The appended carrot and milk follow the final day marker of the hand-checked diet.
    void foodsAfterTheLastMarkerAreLeftOut() {
        QFETCH(QString, analysis);
        setDiet(HandCheckedDiet());
        const Table without = run(analysis);
        setDiet(HandCheckedDiet() << Food("100", "gm", "V") << Food("50", "ml", "M"));
        QCOMPARE(run(analysis), without);
    }

    // A second marker right after the first closes an empty meal or day: an empty column in
    // the summaries, a zero that halves the averages.
    void markersInARow_data() {
        QTest::addColumn<QString>("analysis");
        QTest::addColumn<Table>("expected");
        QTest::newRow("Meal Summary")
            << "AnalyseMealSummary"
            << Table{{"Nutrient", "Unit", "End of Breakfast", "End of Breakfast"},
                     {"Energy", "kJ", "180", ""},
                     {"Protein", "g", "0.4", ""}};
        // Averaging the eaten breakfast with the empty one gives 180 / 2 = 90 and 0.4 / 2 = 0.2.
        QTest::newRow("Meal Averages") << "AnalyseMealAverages"
                                       << Table{QStringList{"Nutrient", "Unit"} + MealKinds,
                                                {"Energy", "kJ", "", "90", "", "", "", "", ""},
                                                {"Protein", "g", "", "0.2", "", "", "", "", ""}};
        QTest::newRow("Day Summary") << "AnalyseDaySummary"
                                     << Table{{"Nutrient", "Unit", "End of Day 1", "End of Day 2"},
                                              {"Energy", "kJ", "180", ""},
                                              {"Protein", "g", "0.4", ""}};
        QTest::newRow("Daily Average") << "AnalyseDailyAverage"
                                       << Table{{"Nutrient", "Unit", "Daily Average"},
                                                {"Energy", "kJ", "90"},
                                                {"Protein", "g", "0.2"}};
    }
    // The apple is 180 kJ and 0.4 g. The second breakfast marker closes a meal with nothing in it,
    // and day 2 closes nothing after day 1.
    void markersInARow() {
        QFETCH(QString, analysis);
        QFETCH(Table, expected);
        setDiet({Food("100", "gm", "F"), MealMarkerRow("-20", "End of Breakfast"),
                 MealMarkerRow("-20", "End of Breakfast"), DayMarkerRow(1), DayMarkerRow(2)});
        QCOMPARE(run(analysis), expected);
    }

    // A meal marker whose code names no meal kind closes its meal, which then counts nowhere
    // (it does not join the next meal); -15 is cut to the first kind.
    void mealAveragesOfOddCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("earlyMorning");
        for (const char* code :
             {"0", "abc", "", "-5", "-80", "10", "1e308", "-1e308", "-99999999999999999999", "nan"})
            QTest::newRow(code) << code << "";
        QTest::newRow("-15") << "-15"
                             << "180";
    }
    // The odd marker row holds the code in its fourth cell. Milk here is in gm, so it is not
    // scaled by density: 100 g gives 270 kJ. Midday showing 270 alone proves the apple before the
    // odd marker was not carried into the next meal.
    void mealAveragesOfOddCodes() {
        QFETCH(QString, code);
        QFETCH(QString, earlyMorning);
        setDiet({Food("100", "gm", "F"),
                 {"-", "-", "$", code, "End of Early Morning"},
                 Food("100", "gm", "M"),
                 MealMarkerRow("-40", "End of Midday Meal")});
        const Table table = run(QStringLiteral("AnalyseMealAverages"));
        QCOMPARE(table.value(1),
                 (QStringList{"Energy", "kJ", earlyMorning, "", "", "270", "", "", ""}));
        // Two name columns plus the seven kinds, and still only the two nutrient rows, whatever
        // the code.
        QCOMPARE(w->Summary->ColumnCount(), 9);
        QCOMPARE(w->Summary->ListCount(), 2);
    }

    // Percentages of each row's total across the group columns, Dairy, Fruit and Vegetables in
    // that order.
    void percentages_data() {
        QTest::addColumn<Table>("diet");
        QTest::addColumn<Table>("rows");
        // 270 kJ from each group; protein 3.3, 0.6 and 2.4 of 6.3.
        QTest::newRow("three equal groups")
            << Table{Food("100", "gm", "M"), Food("150", "gm", "F"), Food("200", "gm", "V")}
            << Table{{"Energy", "kJ", "33.3", "33.3", "33.3"},
                     {"Protein", "g", "52.4", "9.5", "38.1"}};
        // Rows summing to 0 keep their amounts.
        QTest::newRow("row summing to 0")
            << Table{Food("100", "gm", "W")}
            << Table{{"Energy", "kJ", "", "", "0"}, {"Protein", "g", "", "", "0.0"}};
    }
    void percentages() {
        QFETCH(Table, diet);
        QFETCH(Table, rows);
        setDiet(diet);
        QCOMPARE(run(QStringLiteral("AnalyseFoodGroupsAsPercentages")).mid(1), rows);
    }

    // 40 breakfasts of 1 to 40 g of apple: columns past the listed widths are laid out as well.
    void moreMealColumnsThanListedWidths() {
        // Row n is n g of apple, 1.8 kJ per gram, so meal n sits in column n + 1: column 2 is 1.8
        // → 2 and column 41 is 40 g, 72 kJ.
        Table diet;
        for (int n = 1; n <= 40; ++n)
            diet << QStringList{QString::number(n), "gm", "F", "1", "Apple"}
                 << MealMarkerRow("-20", "End of Breakfast");
        setDiet(diet);
        const Table table = run(QStringLiteral("AnalyseMealSummary"));
        // 40 meal columns after Nutrient and Unit.
        QCOMPARE(w->Summary->ColumnCount(), 42);
        QCOMPARE(table[0].value(41), QStringLiteral("End of Breakfast"));
        QCOMPARE(table[1].value(2), QStringLiteral("2"));   // 1.8 kJ
        QCOMPARE(table[1].value(40), QStringLiteral("70")); // 39 g: 70.2 kJ
        QCOMPARE(table[1].value(41), QStringLiteral("72"));
        // The last column gets the same 150 scaled width and decimal alignment as the first meal
        // column.
        QCOMPARE(w->Summary->columnWidth(41), w->Summary->Scaled(150));
        QCOMPARE(w->Summary->ColumnAlignment(41), nx::ColumnAlign::Decimal);
    }

    // A group whose CatColumn names no category column adds nothing: not into the name or unit
    // columns, not past the last column.
    void catColumnOutsideTheCategoryColumnsAddsNothing_data() {
        QTest::addColumn<QString>("analysis");
        QTest::newRow("amounts") << "AnalyseFoodGroupsAsAmounts";
        QTest::newRow("percentages") << "AnalyseFoodGroupsAsPercentages";
    }
    // Rebuilds the database with the odd groups. Each Z food is 100 g at 100 kJ and 1 g protein;
    // the milk is 100 g at 270 kJ and 3.3 g.
    void catColumnOutsideTheCategoryColumnsAddsNothing() {
        QFETCH(QString, analysis);
        QVERIFY(home.buildDatabase(QString::fromUtf8(SummarySql) +
                                   QString::fromUtf8(OddCategoriesSql)));
        Table diet{Food("100", "gm", "M")};
        for (const char* number : {"1", "2", "3", "4", "5", "6"})
            diet << QStringList{"100", "gm", "Z", number, "odd"};
        setDiet(diet);
        // Percentages: 270 / 370 = 73.0 and 100 / 370 = 27.0 for energy; 3.3 / 4.3 = 76.7 and 1 /
        // 4.3 = 23.3 for protein.
        const bool percent = analysis.endsWith(QLatin1String("Percentages"));
        // By code: DA FR VE XA XB XC XD XE XF; only Dairy and (through 2.9) Fruit get values.
        const QStringList empty(7, percent ? QStringLiteral("0.0") : QString());
        QCOMPARE(
            run(analysis).mid(1),
            (Table{QStringList{"Energy", "kJ"} +
                       (percent ? QStringList{"73.0", "27.0"} : QStringList{"270", "100"}) + empty,
                   QStringList{"Protein", "g"} +
                       (percent ? QStringList{"76.7", "23.3"} : QStringList{"3.3", "1.0"}) +
                       empty}));
        // Nutrient, Unit and nine groups make eleven columns. Cell 11 is one past the last, and
        // must stay empty.
        QCOMPARE(w->Summary->ColumnCount(), 11);
        for (int r = 0; r < 2; ++r)
            QCOMPARE(w->Summary->Cell(r, 11), QString());
        // Puts back the plain fixture, so the six odd groups are not in the database the later
        // tests use.
        QVERIFY(home.buildDatabase(QString::fromUtf8(SummarySql)));
    }
};

// Builds a full application, since the tests drive the real main window and its widgets.
QTEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
