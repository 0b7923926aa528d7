// The summary analyses when the food database is missing or a statement fails on it. Its own
// process: the window is laid out from the fixture, then the database is changed.
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

using nx::test::ScriptedModals;

namespace {

const QString CouldNotOpen = QStringLiteral("The database couldn't be opened.");
const QString CouldNotRead = QStringLiteral("The database couldn't be read.\n\n");
const QStringList MealKinds{
    "End of Early Morning",    "End of Breakfast",    "End of During Morning", "End of Midday Meal",
    "End of During Afternoon", "End of Evening Meal", "End of During Evening"};

const QStringList Analyses{"AnalyseMealSummary",         "AnalyseMealAverages",
                           "AnalyseDaySummary",          "AnalyseDailyAverage",
                           "AnalyseFoodGroupsAsAmounts", "AnalyseFoodGroupsAsPercentages"};

// An apple, a breakfast, an apple, a day: every analysis has a food to look up.
QList<QStringList> Diet() {
    return {{"100", "gm", "A", "7", "Apple, raw"},
            {"-", "-", "$", "-20", "End of Breakfast"},
            {"50", "gm", "A", "7", "Apple, raw"},
            {"-", "-", "#", "-100", "End of Day 1"}};
}

// What each analysis shows after a failure: its headings and no rows.
QStringList FailedHeadings(const QString& analysis) {
    const QStringList fixed{"Nutrient", "Unit"};
    if (analysis == QLatin1String("AnalyseMealSummary"))
        return fixed + QStringList{"End of Breakfast"};
    if (analysis == QLatin1String("AnalyseMealAverages"))
        return fixed + MealKinds;
    if (analysis == QLatin1String("AnalyseDaySummary"))
        return fixed + QStringList{"End of Day 1"};
    if (analysis == QLatin1String("AnalyseDailyAverage"))
        return fixed + QStringList{"Daily Average"};
    return fixed; // the food groups: the categories come from the database
}

} // namespace

class TestSummariesDatabaseFaults : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    QStringList headings() const {
        QStringList h;
        for (int c = 0; c < w->Summary->ColumnCount(); ++c)
            h << w->Summary->Heading(c);
        return h;
    }
    // Runs an analysis while Summary holds an earlier table behind the Nutrient Data table.
    void run(const QString& analysis) {
        w->Summary->SetRows({{"Earlier", "g", "1", "2", "3"}});
        w->Summary->SetColumnCount(5);
        w->Summary->setVisible(false);
        w->Analysis->setVisible(true);
        w->findChild<QRadioButton*>(analysis)->click();
    }
    // Builds the fixture in one transaction: a file written row by row is slow to build.
    bool buildFixture(const QString& extraSql = {}) {
        return home.buildDatabase(QStringLiteral("BEGIN;") + nx::test::FixtureSql() + extraSql +
                                  QStringLiteral("COMMIT;"));
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        for (const QStringList& row : Diet())
            w->DietList->AddRow(row);
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // No beep, the message once, then the headed table without rows in front.
    void missingDatabaseShowsTheHeadedEmptyTable() {
        QVERIFY(home.removeDatabase());
        for (const QString& analysis : Analyses) {
            run(analysis);
            QCOMPARE(modals.takePrompts(), QStringList{CouldNotOpen});
            QCOMPARE(modals.takeBeeps(), 0);
            QCOMPARE(headings(), FailedHeadings(analysis));
            QCOMPARE(w->Summary->ListCount(), 0);
            QVERIFY(!w->Summary->isHidden());
            QVERIFY(w->Analysis->isHidden());
        }
        QVERIFY(!QFile::exists(home.databasePath()));
    }

    // A statement that fails on an open database is reported with SQLite's reason, never shown
    // as an empty or partial table. Each analysis fails only on the tables
    // it reads: the meal and day analyses read neither FoodNames nor Categories.
    void failingStatementIsReported_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("mealsAndDaysFail");
        for (const char* table : {"NutrNames", "Nutrients", "CSM", "FoodNames", "Categories"})
            QTest::newRow(table) << QStringLiteral("DROP TABLE %1;").arg(table)
                                 << QStringLiteral("no such table: %1").arg(table)
                                 << (qstrcmp(table, "FoodNames") && qstrcmp(table, "Categories"));
        // A column read as empty texts would give zeros or blank tables.
        for (const char* column :
             {"Nutrients.Nutrient", "NutrNames.Tag", "CSM.Density", "FoodNames.CatGroup",
              "Categories.CatColumn", "Categories.CategoryName"}) {
            const QStringList names = QString::fromLatin1(column).split(u'.');
            const bool mealsAndDays = names[0] != u"FoodNames" && names[0] != u"Categories";
            QTest::newRow(column)
                << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(names[0], names[1])
                << QStringLiteral("no such column: %1").arg(column) << mealsAndDays;
        }
    }
    void failingStatementIsReported() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QFETCH(bool, mealsAndDaysFail);
        QVERIFY(buildFixture(damage));
        for (const QString& analysis : Analyses) {
            const bool reported =
                mealsAndDaysFail || analysis.startsWith(QLatin1String("AnalyseFoodGroups"));
            run(analysis);
            QVERIFY(!w->Summary->isHidden());
            QVERIFY(w->Analysis->isHidden());
            if (!reported) {
                QVERIFY2(modals.takePrompts().isEmpty(), qPrintable(analysis));
                QCOMPARE(w->Summary->ListCount(), 6);
                continue;
            }
            QCOMPARE(modals.takePrompts(), QStringList{CouldNotRead + reason});
            QCOMPARE(modals.takeBeeps(), 0);
            QCOMPARE(headings(), FailedHeadings(analysis));
            QCOMPARE(w->Summary->ListCount(), 0);
        }
    }
};

QTEST_MAIN(TestSummariesDatabaseFaults)
#include "tst_summaries_dbfaults.moc"
