// What one connection to a food database can make the program spend: SQLite's memory, sorts
// included, the results it holds, and the time of a statement whose steps are slow.
#include "FixtureDatabase.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <malloc.h>

using nx::SqliteDatabase;

namespace {

constexpr qint64 Megabyte = qint64(1) << 20;

// Calls so far of slow_step(), an SQL function that takes a millisecond, which every connection
// this process opens gets.
int& SlowSteps() {
    static int calls = 0;
    return calls;
}

void SlowStep(sqlite3_context* context, int, sqlite3_value**) {
    ++SlowSteps();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sqlite3_result_int(context, 1);
}

int AddSlowStep(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "slow_step", 1, SQLITE_UTF8, nullptr, &SlowStep, nullptr,
                                   nullptr);
}

// Rows 1 to `last` of three small texts each, as a view of a real table would give them.
QByteArray SmallRows(int last) {
    return "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < " +
           QByteArray::number(last) +
           ") SELECT 'C' || n AS Category, 'c' AS CategoryName, n AS "
           "CatColumn FROM r";
}

// What this process holds on the heap now.
qint64 HeapInUse() {
    return qint64(mallinfo2().uordblks);
}

} // namespace

class TestSqliteLimits : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path() const { return dir.filePath(QStringLiteral("FoodComp.sqlite")); }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(nx::test::BuildDatabase(path(), nx::test::FixtureSql()));
        QCOMPARE(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&AddSlowStep)), SQLITE_OK);
    }

    void cleanup() {
        SqliteDatabase::Limits() = nx::SqliteLimits();
        sqlite3_hard_heap_limit64(SqliteDatabase::Limits().heapBytes);
    }

    // The clock is looked at every so many steps: a statement whose every row takes a
    // millisecond is stopped a few rows after its time, not thousands.
    void slowStepsAreStoppedSoonAfterTheLimit() {
        SqliteDatabase::Limits().statementTime = std::chrono::milliseconds(100);
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        SlowSteps() = 0;
        QVERIFY(!db.SQLSelect("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                              "SELECT count(*) FROM r WHERE slow_step(n) = 0"));
        QCOMPARE(db.ErrorMessage(),
                 QStringLiteral("the statement ran longer than 0.1 seconds and was stopped"));
        // At most a hundred within the time, a few more until the clock is next looked at.
        QVERIFY2(SlowSteps() < 1000, qPrintable(QString::number(SlowSteps())));
    }

    // A sort keeps to SQLite's memory limit, in memory rather than in temporary files of any
    // size; reaching it ends the connection's reading, so the later statements fail too.
    void sortsKeepToTheMemoryLimit() {
        SqliteDatabase::Limits().heapBytes = 8 * Megabyte;
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        const QString reason =
            QStringLiteral("reading it takes more memory than a food database needs (over 8 MB)");
        QVERIFY(!db.SQLSelect("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                              "WHERE n < 300000) SELECT n FROM r ORDER BY hex(randomblob(40))"));
        QCOMPARE(db.ErrorMessage(), reason);
        QVERIFY(!db.SQLSelect("SELECT * FROM Categories"));
        QCOMPARE(db.ErrorMessage(), reason);
        QCOMPARE(db.FirstFailure(), reason);
    }

    // Work aside from the action, run first, that runs SQLite out of memory fails alone: the
    // action's statements read afresh.
    void workAsideOutOfMemoryFailsAlone() {
        SqliteDatabase::Limits().heapBytes = 8 * Megabyte;
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        QVERIFY(!db.SQLSelectAside("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                                   "WHERE n < 300000) SELECT n FROM r ORDER BY hex(randomblob(40))",
                                   std::chrono::seconds(10), Megabyte));
        QCOMPARE(
            db.ErrorMessage(),
            QStringLiteral("reading it takes more memory than a food database needs (over 8 MB)"));
        const std::optional<nx::RecordSet> rows = db.SQLSelect("SELECT * FROM Categories");
        QVERIFY2(rows, qPrintable(db.ErrorMessage()));
        QCOMPARE(rows->RecordCount(), 4);
    }

    // The results one connection reads are counted at what they take in memory: what the
    // limit lets through holds no more than the limit.
    void resultsHoldNoMoreThanTheirLimit_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("within");
        QTest::newRow("fifteen thousand rows") << 15000 << true;
        QTest::newRow("fifty thousand rows") << 50000 << false;
    }
    void resultsHoldNoMoreThanTheirLimit() {
        QFETCH(int, rows);
        QFETCH(bool, within);
        SqliteDatabase::Limits().resultBytes = 8 * Megabyte;
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        const qint64 before = HeapInUse();
        const std::optional<nx::RecordSet> result = db.SQLSelect(SmallRows(rows).constData());
        const qint64 held = HeapInUse() - before;
        QCOMPARE(bool(result), within);
        if (result) {
            QCOMPARE(result->RecordCount(), rows);
            QVERIFY2(held <= 8 * Megabyte, qPrintable(QString::number(held)));
        } else {
            QCOMPARE(db.ErrorMessage(),
                     QStringLiteral("its results take more memory than a food database's "
                                    "(over 8 MB)"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSqliteLimits)
#include "tst_sqlitelimits.moc"
