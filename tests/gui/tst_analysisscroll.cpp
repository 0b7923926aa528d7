// Every newly built analysis opens at its top-left row and column, wherever the user had
// scrolled the one before.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Sixty nutrients, so every table is taller and wider than its list.
const char* const ManyNutrientsSql = R"(
CREATE TABLE Categories (Category TEXT, CategoryName TEXT, CatColumn TEXT);
INSERT INTO Categories VALUES ('FR', 'Fruit', '1');
CREATE TABLE FoodNames (FoodCode TEXT, CodeLetter TEXT, CodeNumber TEXT, FoodName TEXT,
                        CatGroup TEXT);
INSERT INTO FoodNames VALUES ('F1', 'F', '1', 'Apple', 'FR');
CREATE TABLE CSM (FoodCode TEXT, Density TEXT, DeeBee TEXT, Portion1 TEXT, Weight1 TEXT,
                  Portion2 TEXT, Weight2 TEXT);
INSERT INTO CSM VALUES ('F1', '', 'USDA', '1 apple', '150', '', '');
CREATE TABLE NutrNames (NutrientName TEXT, Unit TEXT, Tag TEXT, DecPlaces TEXT,
                        NutrOrder INTEGER);
CREATE TABLE Nutrients (FoodCode TEXT, Tag TEXT, Nutrient TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
  INSERT INTO NutrNames SELECT 'Nutrient ' || i, 'mg', 'T' || i, '1', i FROM n;
INSERT INTO Nutrients SELECT 'F1', Tag, '1.5' FROM NutrNames;
)";

} // namespace

// Checks that building a new analysis resets the scroll position of the table it shows. The test
// first builds a database of sixty nutrients and a diet of many rows, so every table overflows its
// list in both directions. Each data row picks one analysis, scrolls its table to the bottom and
// the far right, and then builds another analysis, either by clicking a second radio button or by
// turning the tab pages away and back. Both scroll bars of the table now shown must then read
// zero. cleanup fails the row if any scripted modal answer or message is left unused.
class TestAnalysisScroll : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home{false};
    nx::test::ScriptedModals modals;
    Nutrofex* w = nullptr;

    // Finds the button by object name and clicks it with the mouse at x = 8, halfway down its
    // height, as a user would, instead of calling click().
    void choose(const QString& analysis) {
        auto* button = w->findChild<QRadioButton*>(analysis);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Nutrient Data is shown in Analysis and every other analysis in Summary, so a hidden Summary
    // means Analysis is the table on screen.
    nx::ListBox* shownTable() const { return w->Summary->isHidden() ? w->Analysis : w->Summary; }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(QString::fromUtf8(ManyNutrientsSql)));
        w = Nutrofex::Instance();
        // The window must be active so that the keyboard focus, and the widget returned later by
        // focusWidget(), belong to it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Twelve days, each with one food, a meal marker and a day marker, give 36 diet rows.
        QList<QStringList> diet;
        for (int day = 1; day <= 12; ++day)
            diet << QStringList{"100", "gm", "F", "1", "Apple"}
                 << nx::test::MealMarkerRow("-20", "End of Breakfast")
                 << nx::test::DayMarkerRow(day);
        nx::test::SetRows(w->DietList, diet);
        w->TabPanel1->setCurrentIndex(1);
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void aNewAnalysisStartsAtTheTopLeft_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Meal Summary, then Daily Average") << "AnalyseMealSummary"
                                                          << "AnalyseDailyAverage";
        QTest::newRow("Day Summary, then Meal Averages") << "AnalyseDaySummary"
                                                         << "AnalyseMealAverages";
        QTest::newRow("FoodGroups as %, then as Amounts") << "AnalyseFoodGroupsAsPercentages"
                                                          << "AnalyseFoodGroupsAsAmounts";
        // Turning to the page builds Nutrient Data again.
        QTest::newRow("Nutrient Data, pages turned") << "AnalyseDiet"
                                                     << "turn the pages";
    }

    void aNewAnalysisStartsAtTheTopLeft() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        choose(first);
        nx::ListBox* table = shownTable();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_End);
        table->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QVERIFY(table->verticalScrollBar()->value() > 0);

        if (second == "turn the pages") {
            // Ctrl+Tab from the table turns to page 0. A second Ctrl+Tab, sent from whichever
            // widget then has focus, turns back to page 1 and rebuilds Nutrient Data.
            QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(w->TabPanel1->currentIndex(), 0);
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(w->TabPanel1->currentIndex(), 1);
        } else {
            choose(second);
        }
        // The table is looked up again because the second analysis may be shown in the other list.
        table = shownTable();
        QCOMPARE(table->verticalScrollBar()->value(), 0);
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
    }
};

QTEST_MAIN(TestAnalysisScroll)
#include "tst_analysisscroll.moc"
