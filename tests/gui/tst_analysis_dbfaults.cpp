// The analysis page when the food database fails between two user actions: no table goes on
// showing, or exporting, figures of a diet that is no longer the current one, and a read
// failure is reported once instead of being shown as figures.
#include "DatabaseWriter.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

using nx::test::Bytes;
using nx::test::DatabaseWriter;
using nx::test::FixtureHome;
using nx::test::MealMarkerRow;
using nx::test::ScriptedModals;
using nx::test::SetRows;
using nx::test::WriteBytes;

namespace {

const QString CouldNotOpen = QStringLiteral("The database couldn't be opened.");
const QString CouldNotRead = QStringLiteral("The database couldn't be read.\n\n");

const QList<QStringList> DietX{{"150", "gm", "A", "7", "Apple, raw"},
                               {"250", "ml", "AB", "7", "Milk, whole"},
                               MealMarkerRow("-20", "End of Breakfast")};
const QList<QStringList> DietY{{"100", "gm", "12", "7", "Rice, boiled"},
                               MealMarkerRow("-40", "End of Midday Meal")};

// Overwrites the first page of a table with bytes that are no b-tree page.
bool OverwriteRootPage(const QString& path, const char* table) {
    sqlite3* db = nullptr;
    int root = 0;
    int pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW)
            root = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            pageSize = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    QByteArray bytes = Bytes(path);
    if (root < 2 || pageSize <= 0 || bytes.size() < qsizetype(root) * pageSize)
        return false;
    bytes.replace(qsizetype(root - 1) * pageSize, pageSize, QByteArray(pageSize, '\x7f'));
    return WriteBytes(path, bytes);
}

} // namespace

class TestAnalysisDatabaseFaults : public QObject {
    Q_OBJECT
    FixtureHome home;
    ScriptedModals modals;
    Nutrofex* w = nullptr;
    DatabaseWriter writer;

    bool buildFixture(const QString& extraSql = {}) {
        return home.buildDatabase(QStringLiteral("BEGIN;") + nx::test::FixtureSql() + extraSql +
                                  QStringLiteral("COMMIT;"));
    }
    QString scratch(const QString& name) const { return home.dataHome() + u'/' + name; }
    void saveDiet(const QList<QStringList>& rows, const QString& name) {
        SetRows(w->DietList, rows);
        modals.answerFile(scratch(name));
        w->SaveDietAs();
    }
    void openDiet(const QString& name) {
        modals.answerFile(scratch(name));
        w->OpenDiet();
    }
    // The fields of every record the export wrote, the diet's name and the heading included.
    QList<QStringList> exportData() {
        const QString path = scratch(QStringLiteral("export.csv"));
        QFile::remove(path);
        modals.answerFile(path);
        w->ExportData_Action();
        QList<QStringList> records;
        const QStringList lines = QString::fromUtf8(Bytes(path)).split(u'\n', Qt::SkipEmptyParts);
        for (QString line : lines) {
            line.remove(u'\r');
            records << line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
        }
        return records;
    }

    // The food details of "Apple, raw", found by a search.
    void showAppleDetails() {
        nx::test::SearchFoods(w, QStringLiteral("apple"));
        QVERIFY(nx::test::SelectFood(w, QStringLiteral("Apple, raw")));
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QVERIFY(modals.takeMessages().isEmpty());
    }

    void init() {
        writer.release();
        QVERIFY(buildFixture());
        w->TabPanel1->setCurrentIndex(0);
        w->AnalyseDiet->click();
        SetRows(w->DietList, {});
        w->SetDirtyLaundry(false);
    }

    void cleanup() {
        writer.release();
        const QString leftovers = modals.leftovers();
        modals.reset();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    // The Meal Summary of diet X is shown; the database goes away, then the user replaces or
    // changes the diet. One message; the summary shows its headed, empty table, Nutrient Data
    // no rows, and the export writes no figure.
    void noFiguresOfAnotherDiet_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("dietName");
        QTest::newRow("open, database removed") << "open" << false << "y";
        QTest::newRow("open, database locked") << "open" << true << "y";
        QTest::newRow("new, database removed") << "new" << false << "Untitled Diet";
        QTest::newRow("delete and turn the page, locked") << "delete" << true << "x";
    }
    void noFiguresOfAnotherDiet() {
        QFETCH(QString, action);
        QFETCH(bool, locked);
        QFETCH(QString, dietName);
        saveDiet(DietY, QStringLiteral("y.nx2"));
        saveDiet(DietX, QStringLiteral("x.nx2"));
        w->TabPanel1->setCurrentIndex(1);
        w->AnalyseMealSummary->click();
        QCOMPARE(w->Summary->ListCount(), 6);
        QCOMPARE(w->Analysis->ListCount(), 3);
        QVERIFY(modals.takeMessages().isEmpty());
        if (action == u"delete") {
            w->TabPanel1->setCurrentIndex(0);
            w->DietList->SetListIndex(0);
        }

        if (locked)
            QVERIFY(writer.lock(home.databasePath(), "UPDATE Categories SET CategoryName = 'L';"));
        else
            QVERIFY(home.removeDatabase());
        if (action == u"open") {
            openDiet(QStringLiteral("y.nx2"));
        } else if (action == u"new") {
            w->NewDiet();
        } else {
            modals.answer(nx::AnswerOk);
            w->Delete_Action();
            QCOMPARE(w->DietList->ListCount(), 2);
            w->TabPanel1->setCurrentIndex(1);
        }

        QStringList prompts{CouldNotOpen};
        if (action == u"delete")
            prompts.prepend(QStringLiteral("Are you sure you want to delete the selected item?"));
        QCOMPARE(modals.takePrompts(), prompts);
        QCOMPARE(modals.takeBeeps(), 1);
        QVERIFY(!w->Summary->isHidden());
        QCOMPARE(w->Summary->ListCount(), 0);
        QCOMPARE(w->Summary->Heading(0), QStringLiteral("Nutrient"));
        QCOMPARE(w->Analysis->ListCount(), 0);
        // A new diet has no meal: only the heading line is written.
        QList<QStringList> records = exportData();
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.takeFirst().value(0), QStringLiteral("Diet Name"));
        QCOMPARE(records.size(), action == u"new" ? 0 : 1);
        for (const QStringList& record : records) {
            QCOMPARE(record.value(0), dietName);
            QCOMPARE(record.size(), 2); // the diet and the column's heading, no figure
        }
    }

    // The diet is unchanged: the database failing at the next turn to the page leaves the
    // figures of this very diet in Nutrient Data, as the last build left them.
    void sameDietKeepsItsFigures() {
        SetRows(w->DietList, DietX);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->ListCount(), 3);
        const QString total = w->Analysis->Cell(2, 6);
        w->TabPanel1->setCurrentIndex(0);
        QVERIFY(home.removeDatabase());
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(modals.takePrompts(), QStringList{CouldNotOpen});
        QCOMPARE(modals.takeBeeps(), 1);
        QCOMPARE(w->Analysis->ListCount(), 3);
        QCOMPARE(w->Analysis->Cell(2, 6), total);
    }

    // Two foods of one group whose Energy is near the largest number: their total overflows.
    // Every view shows the mark where that total would be, never a number it is not, and the
    // other figures as they are.
    void overflowingTotalsAreMarked() {
        QVERIFY(buildFixture(QStringLiteral("UPDATE Nutrients SET Nutrient = '1e308' "
                                            "WHERE Tag = 'ENERC' AND FoodCode IN ('A7', 'C9');")));
        SetRows(w->DietList, {{"150", "gm", "A", "7", "Apple, raw"},
                              {"100", "gm", "C", "9", "Orange juice, 100%"},
                              {"100", "gm", "12", "7", "Rice, boiled"},
                              MealMarkerRow("-20", "End of Breakfast"),
                              nx::test::DayMarkerRow(1)});
        const QString mark = QStringLiteral("overflow");
        w->DietList->SetListIndex(3);
        QCOMPARE(w->DetailsList->Cell(1, 1), mark);                  // the meal's Energy
        QCOMPARE(w->DetailsList->Cell(2, 1), QStringLiteral("3.9")); // its Protein
        w->DietList->SetListIndex(-1);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(3, 6), mark);
        QCOMPARE(w->Analysis->Cell(4, 6), mark);
        QVERIFY(w->Analysis->Cell(0, 6).startsWith(QStringLiteral("15000000")));
        QCOMPARE(w->Analysis->Cell(2, 6), QStringLiteral("545.000"));

        // Energy row: name, unit, then the value columns of each analysis.
        const QList<std::pair<QRadioButton*, QStringList>> energy{
            {w->AnalyseMealSummary, {mark}},
            {w->AnalyseDaySummary, {mark}},
            {w->AnalyseDailyAverage, {mark}},
            {w->AnalyseFoodGroupsAsAmounts, {mark, "", "545", ""}}, // by CatColumn
            {w->AnalyseFoodGroupsAsPercentages, {mark, mark, mark, mark}},
        };
        for (const auto& [button, cells] : energy) {
            button->click();
            QStringList shown;
            for (int c = 2; c < w->Summary->ColumnCount(); ++c)
                shown << w->Summary->Cell(0, c);
            QCOMPARE(shown, cells);
            QVERIFY(!w->Summary->Cell(1, 2).isEmpty()); // Protein is a number
            QVERIFY(w->Summary->Cell(1, 2) != mark);
        }
        w->AnalyseMealAverages->click();
        QCOMPARE(w->Summary->Cell(0, 3), mark); // End of Breakfast
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // Two Energy rows for one food, and statistics that plan the lookup of one food through an
    // index ordered by value but the lookup of the whole diet as a scan: the row stored first
    // counts in every view.
    void duplicateTagCountsItsFirstRowEverywhere() {
        QVERIFY(buildFixture(QStringLiteral(
            "CREATE INDEX NutrientsByValue ON Nutrients (FoodCode, Nutrient);"
            "INSERT INTO Nutrients VALUES ('A7', 'ENERC', '100');"
            "ANALYZE;"
            "UPDATE sqlite_stat1 SET stat = '100 30 1' WHERE idx = 'NutrientsByValue';")));
        SetRows(w->DietList, {{"100", "gm", "A", "7", "Apple, raw"},
                              {"100", "gm", "AB", "7", "Milk, whole"},
                              MealMarkerRow("-20", "End of Breakfast")});
        showAppleDetails();
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("218"));
        w->DietList->SetListIndex(0);
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("218"));
        w->DietList->SetListIndex(2);
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("491"));
        w->DietList->SetListIndex(-1);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(0, 6), QStringLiteral("218.000"));
        QCOMPARE(w->Analysis->Cell(2, 6), QStringLiteral("491.000"));
        w->AnalyseMealSummary->click();
        QCOMPARE(w->Summary->Cell(0, 2), QStringLiteral("491"));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A stored value beyond a double's range, as a text or as SQLite's infinite REAL, is no
    // number: every view marks it, the food details too; so does a share whose division
    // overflows.
    void valuesBeyondRangeAreMarked_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("text 1e400")
            << "UPDATE Nutrients SET Nutrient = '1e400' WHERE FoodCode = 'A7' AND Tag = 'ENERC';";
        QTest::newRow("text -1e400")
            << "UPDATE Nutrients SET Nutrient = '-1e400' WHERE FoodCode = 'A7' AND Tag = 'ENERC';";
        QTest::newRow("REAL infinity")
            << "CREATE TABLE Real AS SELECT FoodCode, Tag, CAST(Nutrient AS REAL) AS Nutrient "
               "FROM Nutrients;"
               "DROP TABLE Nutrients; ALTER TABLE Real RENAME TO Nutrients;"
               "UPDATE Nutrients SET Nutrient = 9e999 WHERE FoodCode = 'A7' AND Tag = 'ENERC';";
    }
    void valuesBeyondRangeAreMarked() {
        QFETCH(QString, sql);
        QVERIFY(buildFixture(sql));
        SetRows(w->DietList, {{"100", "gm", "A", "7", "Apple, raw"},
                              {"100", "gm", "12", "7", "Rice, boiled"},
                              MealMarkerRow("-20", "End of Breakfast")});
        const QString mark = QStringLiteral("overflow");
        showAppleDetails();
        QCOMPARE(w->DetailsList->Cell(1, 1), mark);
        QCOMPARE(w->DetailsList->Cell(2, 1), QStringLiteral("0.3"));
        w->DietList->SetListIndex(0);
        QCOMPARE(w->DetailsList->Cell(1, 1), mark);
        w->DietList->SetListIndex(2);
        QCOMPARE(w->DetailsList->Cell(1, 1), mark);
        w->DietList->SetListIndex(-1);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(0, 6), mark);
        QCOMPARE(w->Analysis->Cell(1, 6), QStringLiteral("545.000"));
        QCOMPARE(w->Analysis->Cell(2, 6), mark);
        for (QRadioButton* button : {w->AnalyseMealSummary, w->AnalyseFoodGroupsAsAmounts}) {
            button->click();
            QCOMPARE(w->Summary->Cell(0, 2), mark);
        }
        QVERIFY(modals.takeMessages().isEmpty());
    }

    void overflowingShareIsMarked() {
        QVERIFY(buildFixture(QStringLiteral(
            "UPDATE Nutrients SET Nutrient = '1e308' WHERE FoodCode = 'A7' AND Tag = 'ENERC';"
            "UPDATE Nutrients SET Nutrient = '-1e308' WHERE FoodCode = 'AB007' AND Tag = "
            "'ENERC';")));
        SetRows(w->DietList, {{"100", "gm", "A", "7", "Apple, raw"},
                              {"100", "gm", "AB", "7", "Milk, whole"},
                              {"1", "gm", "AB", "1234", "Honey"}});
        w->TabPanel1->setCurrentIndex(1);
        w->AnalyseFoodGroupsAsPercentages->click();
        // Fruit, Dairy, Cereals, Sugars: the shares of 1e308 and -1e308 in 13 overflow.
        QStringList energy;
        for (int c = 2; c < w->Summary->ColumnCount(); ++c)
            energy << w->Summary->Cell(0, c);
        QCOMPARE(energy, (QStringList{"overflow", "overflow", "0.0", "100.0"}));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A statement that fails while Nutrient Data is built is reported once, with SQLite's
    // reason, and no figure worked out without the failed rows is shown; the summary chosen
    // shows its empty table without a second message.
    void readFailureIsReportedOnce_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Nutrients page overwritten") << "page"
                                                    << "database disk image is malformed";
        QTest::newRow("without Nutrients") << "DROP TABLE Nutrients;"
                                           << "no such table: Nutrients";
        QTest::newRow("without NutrNames") << "DROP TABLE NutrNames;"
                                           << "no such table: NutrNames";
        QTest::newRow("without CSM") << "DROP TABLE CSM;"
                                     << "no such table: CSM";
        QTest::newRow("empty file") << "empty"
                                    << "no such table: NutrNames";
    }
    void readFailureIsReportedOnce() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        SetRows(w->DietList, DietX);
        w->TabPanel1->setCurrentIndex(1);
        w->AnalyseMealSummary->click();
        QCOMPARE(w->Summary->ListCount(), 6);
        w->TabPanel1->setCurrentIndex(0);
        SetRows(w->DietList, DietY);
        if (damage == u"page")
            QVERIFY(OverwriteRootPage(home.databasePath(), "Nutrients"));
        else if (damage == u"empty")
            QVERIFY(WriteBytes(home.databasePath(), QByteArray()));
        else
            QVERIFY(buildFixture(damage));

        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(modals.takePrompts(), QStringList{CouldNotRead + reason});
        QCOMPARE(modals.takeBeeps(), 1);
        QCOMPARE(w->Analysis->ListCount(), 0);
        QCOMPARE(w->Summary->ListCount(), 0);
        QCOMPARE(w->Summary->Heading(2), QStringLiteral("End of Midday Meal"));

        w->AnalyseDiet->click();
        QVERIFY(modals.takeMessages().isEmpty());
        QCOMPARE(w->Analysis->ListCount(), 0);
    }
};

QTEST_MAIN(TestAnalysisDatabaseFaults)
#include "tst_analysis_dbfaults.moc"
