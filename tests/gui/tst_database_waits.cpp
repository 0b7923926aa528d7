// The food database as other programs use it while the window is open: a statement that never
// ends is stopped and reported, a lock held for a commit is waited for, and a WAL database
// reached through a symbolic link is read with the changes another program committed.
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "OtherProgram.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using nx::SqliteDatabase;
using nx::test::FixtureHome;
using nx::test::OtherProgram;
using nx::test::ScriptedModals;

namespace {

// A Categories view whose recursion never ends and never gives a row.
const char RunawayCategories[] =
    "DROP TABLE Categories;"
    "CREATE VIEW Categories AS WITH RECURSIVE r(Category, CategoryName, CatColumn) AS "
    "(SELECT 'X', 'x', 1 UNION ALL SELECT Category, CategoryName, CatColumn FROM r) "
    "SELECT * FROM r WHERE CatColumn < 0;";

const char RenameApple[] =
    "UPDATE FoodNames SET FoodName = 'Apple, renamed' WHERE FoodCode = 'A7';";

} // namespace

class TestDatabaseWaits : public QObject {
    Q_OBJECT
    FixtureHome home{false};
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    QStringList searchApple() {
        nx::test::SearchFoods(w, QStringLiteral("apple"));
        QStringList names;
        for (int r = 0; r < w->FoodList->ListCount(); ++r)
            names << w->FoodList->Cell(r, 2);
        return names;
    }

  private slots:
    // The window appears with a message, however long the statement would run.
    void runawayStatementAtStartUpIsStopped() {
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + QLatin1String(RunawayCategories)));
        SqliteDatabase::Limits().statementTime = std::chrono::milliseconds(300);
        w = Nutrofex::Instance();
        SqliteDatabase::Limits() = nx::SqliteLimits();
        QCOMPARE(modals.takePrompts(),
                 QStringList{"The database couldn't be read.\n\nthe statement ran longer than 0.3 "
                             "seconds and was stopped"});
        QCOMPARE(modals.takeBeeps(), 1);
        QCOMPARE(w->CategoryPopUp->ListCount(), 0);
        QVERIFY(home.buildFixtureDatabase());
    }

    // Another program's commit holds the database locked for a moment: the search waits for
    // it and shows the committed name.
    void lockLetGoWithinTheWaitIsWaitedFor() {
        OtherProgram other;
        QVERIFY(other.start(home.databasePath(),
                            (QByteArray("BEGIN EXCLUSIVE;") + RenameApple).constData(), "COMMIT;",
                            300));
        QCOMPARE(searchApple(), QStringList{"Apple, renamed"});
        QVERIFY(modals.takeMessages().isEmpty());
        QVERIFY(home.buildFixtureDatabase());
    }

    // FoodComp.sqlite links to a WAL database that another program holds open with a committed
    // change in its log, beside the link's target.
    void linkToAWalDatabaseReadsTheCommittedChange() {
        const QString real = home.dataHome() + QStringLiteral("/shared/real.sqlite");
        QVERIFY(QDir().mkpath(QFileInfo(real).path()));
        QVERIFY(nx::test::BuildDatabase(real, nx::test::FixtureSql()));
        QVERIFY(home.removeDatabase());
        QVERIFY(QFile::link(real, home.databasePath()));
        OtherProgram other;
        QVERIFY(other.start(
            real,
            (QByteArray("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;") + RenameApple)
                .constData()));
        QVERIFY(QFile::exists(real + QStringLiteral("-wal")));
        QCOMPARE(searchApple(), QStringList{"Apple, renamed"});
        QVERIFY(modals.takeMessages().isEmpty());
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }
};

QTEST_MAIN(TestDatabaseWaits)
#include "tst_database_waits.moc"
