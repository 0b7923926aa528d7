// The food database as other programs use it while the window is open: a statement that never
// ends or a view that would take gigabytes is stopped and reported once, a lock held for a
// commit is waited for once, whether it is there when an action starts or taken just after the
// database opened, every action reads one state of a database another program keeps changing,
// and a WAL database reached through a symbolic link is read with the changes another program
// committed, its -wal and -shm files only read. Each function starts from the test database and can
// run alone.
#include "DatabaseWriter.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "OtherProgram.h"
#include "ProgramConnections.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/window/Controls.h"
#include "platform/window/Modal.h"
#include "platform/window/PopupMenu.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using nx::SqliteDatabase;
using nx::test::FixtureHome;
using nx::test::OtherProgram;
using nx::test::ProgramConnections;
using nx::test::ScriptedModals;

namespace {

const QString NotOpened = QStringLiteral("The database couldn't be opened.");
const QString NotRead = QStringLiteral("The database couldn't be read.\n\n");
constexpr int FirstNutrientColumn = 6;

#define RenameAppleSql "UPDATE FoodNames SET FoodName = 'Apple, renamed' WHERE FoodCode = 'A7';"
const char RenameApple[] = RenameAppleSql;

// NutrNames as a view of endless rows, each made by `row` from n = 1, 2, ... and kept when
// `kept` holds.
QString EndlessNutrients(const char* row, const char* kept = "1") {
    return QStringLiteral("DROP TABLE NutrNames; CREATE VIEW NutrNames AS WITH RECURSIVE "
                          "r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                          "SELECT %1 FROM r WHERE %2;")
        .arg(QLatin1String(row), QLatin1String(kept));
}

// At every message box, before the scripted answer, another program commits a change to the
// database without waiting for a lock.
class WriterAtMessages final : public nx::ModalHandler {
  public:
    explicit WriterAtMessages(QString path)
        : path_(std::move(path)), next_(nx::SetModalHandler(this)) {}
    ~WriterAtMessages() override { nx::SetModalHandler(next_); }
    WriterAtMessages(const WriterAtMessages&) = delete;
    WriterAtMessages& operator=(const WriterAtMessages&) = delete;

    int shown = 0;
    int written = 0;

    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        ++shown;
        written += nx::test::WriteOnce(path_, "PRAGMA busy_timeout=0; " RenameAppleSql) ? 1 : 0;
        return next_->msgBox(prompt, buttons, title);
    }
    void beep() override { next_->beep(); }
    QString openFile(const QString& filter, const QString& folder) override {
        return next_->openFile(filter, folder);
    }
    QString saveFile(const nx::SaveDialogRequest& request) override {
        return next_->saveFile(request);
    }
    void showUrl(const QString& url) override { next_->showUrl(url); }

  private:
    QString path_;
    nx::ModalHandler* next_;
};

// A file's bytes and modification time, or "none"; what a write into it would change.
QByteArray FileState(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArrayLiteral("none");
    return QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ' ' + nx::test::Bytes(path);
}

// Moves a file's modification time an hour back, so that a write shows in it on any clock.
bool BackAnHour(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec -= 3600;
    return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
}

} // namespace

class TestDatabaseWaits : public QObject {
    Q_OBJECT
    FixtureHome home{false};
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    // A window started on the database as it is now, in place of any earlier one.
    void startWindow() {
        delete w;
        w = Nutrofex::Instance();
    }
    QStringList searchApple() {
        nx::test::SearchFoods(w, QStringLiteral("apple"));
        QStringList names;
        for (int r = 0; r < w->FoodList->ListCount(); ++r)
            names << w->FoodList->Cell(r, 2);
        return names;
    }
    // A diet of one row, Apple, raw, 100 g, selected, its details shown.
    void dietOfOneApple() {
        nx::test::SearchFoods(w, QStringLiteral("apple"));
        QVERIFY(nx::test::SelectFood(w, QStringLiteral("Apple, raw")));
        w->Amount->SetText(QStringLiteral("100"));
        QTest::mouseClick(w->Add, Qt::LeftButton);
        QCOMPARE(w->DietList->ListCount(), 1);
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("218"));
    }
    // Another program takes a lock with a change to the apple's name, before the action opens
    // the database, which Connect's tries wait out, or just after the action opened it, which
    // SQLite's own wait waits out. It commits `holdMs` after the action met the lock, however
    // late that is on a busy machine; with 0 it holds the lock until `other` is released.
    void lockAt(bool afterOpening, OtherProgram& other, ProgramConnections& connections,
                int holdMs) {
        const QString path = home.databasePath();
        auto lock = [&other, path, holdMs] {
            const QByteArray sql = QByteArray("BEGIN EXCLUSIVE;") + RenameApple;
            QVERIFY(other.startHolding(path, sql.constData(), holdMs > 0 ? "COMMIT;" : nullptr,
                                       holdMs));
        };
        auto letGo = [&other] { other.letGo(); };
        if (!afterOpening) {
            lock();
            // The look that opening takes meets the lock.
            connections.whenNextOpens(letGo);
            return;
        }
        connections.afterNextOpening([lock, letGo, &connections] {
            lock();
            // The reading's first statement meets it.
            connections.beforeStatement("SELECT", letGo);
        });
    }

  private slots:
    void init() {
        QVERIFY(home.isValid());
        SqliteDatabase::Limits() = nx::SqliteLimits();
        for (const char* beside : {"-wal", "-shm"})
            QFile::remove(home.databasePath() + QLatin1String(beside));
        QVERIFY(home.buildFixtureDatabase());
        if (!w)
            startWindow();
        modals.reset();
    }

    void cleanup() {
        SqliteDatabase::Limits() = nx::SqliteLimits();
        w->TabPanel1->setCurrentIndex(0);
        w->DietList->DeleteAllRows();
        w->FoodList->DeleteAllRows();
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    // A view that would run without end, or make the program hold gigabytes, ends start-up
    // with one message giving the limit, and the statements that read it start once; the
    // category chooser is filled once the database can be read. Where memory is what stops the
    // view, the time it may take is far longer than its work needs on a busy machine.
    void runawayViewAtStartUpIsStoppedOnce_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("once");
        QTest::addColumn<int>("statementMs");
        constexpr int shortTime = 300, roomyTime = 60000;
        QTest::newRow("categories without end")
            << QStringLiteral(
                   "DROP TABLE Categories; CREATE VIEW Categories AS WITH RECURSIVE "
                   "r(Category, CategoryName, CatColumn) AS (SELECT 'X', 'x', 1 UNION ALL "
                   "SELECT Category, CategoryName, CatColumn FROM r) "
                   "SELECT * FROM r WHERE CatColumn < 0;")
            << QByteArray("FROM Categories")
            << "the statement ran longer than 0.3 seconds and was stopped" << true << shortTime;
        QTest::newRow("nutrients without end")
            << EndlessNutrients("'N' AS NutrientName, 'g' AS Unit, 'T' AS Tag, '0' AS "
                                "DecPlaces, n AS NutrOrder",
                                "n < 0")
            << QByteArray("FROM NutrNames")
            << "the statement ran longer than 0.3 seconds and was stopped" << true << shortTime;
        QTest::newRow("a huge value in every row")
            << QStringLiteral("ALTER TABLE NutrNames RENAME TO Stored; CREATE VIEW NutrNames AS "
                              "SELECT NutrientName, Unit, Tag, DecPlaces, NutrOrder + "
                              "0 * length(randomblob(50000000)) AS NutrOrder FROM Stored;")
            << QByteArray("FROM NutrNames")
            << "it holds a value longer than a food database has (over 4 MB)" << false << roomyTime;
        QTest::newRow("huge values without end")
            << EndlessNutrients("hex(randomblob(50000000)) AS NutrientName, 'g' AS Unit, "
                                "'T' AS Tag, '0' AS DecPlaces, n AS NutrOrder")
            << QByteArray("FROM NutrNames")
            << "it holds a value longer than a food database has (over 4 MB)" << false << roomyTime;
        QTest::newRow("small rows without end")
            << QStringLiteral("DROP TABLE Categories; CREATE VIEW Categories AS WITH RECURSIVE "
                              "r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                              "SELECT 'C' || n AS Category, 'c' AS CategoryName, "
                              "n AS CatColumn FROM r;")
            << QByteArray("FROM Categories")
            << "its results take more memory than a food database's (over 1 MB)" << true
            << roomyTime;
    }
    void runawayViewAtStartUpIsStoppedOnce() {
        QFETCH(QString, view);
        QFETCH(QByteArray, table);
        QFETCH(QString, reason);
        QFETCH(bool, once);
        QFETCH(int, statementMs);
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + view));
        SqliteDatabase::Limits().statementTime = std::chrono::milliseconds(statementMs);
        SqliteDatabase::Limits().resultBytes = 1 << 20;
        ProgramConnections connections;
        startWindow();
        QCOMPARE(modals.takePrompts(), QStringList{NotRead + reason});
        modals.takeBeeps();
        if (once)
            QCOMPARE(connections.started(table), 1);
        // The database made whole, the next action fills a chooser left empty.
        QVERIFY(home.buildFixtureDatabase());
        QCOMPARE(searchApple(), QStringList{"Apple, raw"});
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // Another program's commit holds the database locked for a moment, from before the search
    // or from just after the search opened the database: the search waits for it and shows the
    // committed name.
    void lockLetGoWithinTheWaitIsWaitedFor_data() {
        QTest::addColumn<bool>("afterOpening");
        QTest::newRow("before the action") << false;
        QTest::newRow("after the opening") << true;
    }
    void lockLetGoWithinTheWaitIsWaitedFor() {
        QFETCH(bool, afterOpening);
        OtherProgram other;
        ProgramConnections connections;
        lockAt(afterOpening, other, connections, 300);
        QCOMPARE(searchApple(), QStringList{"Apple, renamed"});
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A lock held for longer than the wait is told as a database that couldn't be opened, also
    // when it was taken after the database opened; the food list stays as it was.
    void lockHeldLongerIsToldAsNotOpened_data() { lockLetGoWithinTheWaitIsWaitedFor_data(); }
    void lockHeldLongerIsToldAsNotOpened() {
        QFETCH(bool, afterOpening);
        QCOMPARE(searchApple(), QStringList{"Apple, raw"});
        SqliteDatabase::Limits().busyWait = std::chrono::milliseconds(300);
        OtherProgram other;
        ProgramConnections connections;
        lockAt(afterOpening, other, connections, 0);
        QCOMPARE(searchApple(), QStringList{"Apple, raw"});
        QCOMPARE(modals.takePrompts(), QStringList{NotOpened});
        QCOMPARE(modals.takeBeeps(), 1);
    }

    // The wait is one for the action: a lock waited out before the database opened leaves only
    // the rest of the time to a lock taken just after it opened, which is held for longer. Each
    // lock alone is held for less than the wait, both together for a second longer: SQLite's own
    // wait counts the sleeps it asks for, which a busy machine makes longer.
    void oneWaitForLocksBeforeAndAfterOpening() {
        QCOMPARE(searchApple(), QStringList{"Apple, raw"});
        SqliteDatabase::Limits().busyWait = std::chrono::milliseconds(2000);
        OtherProgram before, after;
        ProgramConnections connections;
        lockAt(false, before, connections, 1200);
        lockAt(true, after, connections, 1800);
        QCOMPARE(searchApple(), QStringList{"Apple, raw"});
        QCOMPARE(modals.takePrompts(), QStringList{NotOpened});
        QCOMPARE(modals.takeBeeps(), 1);
    }

    // A message waits on the user: the action it tells of has stopped reading by then, so a
    // program that writes to the database (in the rollback journal mode, where a reading holds
    // a lock) is not held up while the box is open.
    void messageWaitsForTheReadingToEnd() {
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + "DROP TABLE CSM;"));
        QCOMPARE(searchApple(), QStringList{"Apple, raw"});
        const WriterAtMessages writer(home.databasePath());
        QVERIFY(nx::test::SelectFood(w, QStringLiteral("Apple, raw")));
        QCOMPARE(modals.takePrompts(), QStringList{NotRead + "no such table: CSM"});
        QCOMPARE(modals.takeBeeps(), 1);
        QCOMPARE(writer.shown, 1);
        QCOMPARE(writer.written, 1);
    }

    // Add and Update each show the selected row's details, which takes two selections: a lock
    // held for longer than one wait, let go before a second wait would end, is waited for once.
    // The row's details stay as they were, never worked out after a second wait.
    void noSecondWaitAfterAFailedOne_data() {
        QTest::addColumn<bool>("update");
        QTest::newRow("Add") << false;
        QTest::newRow("Update") << true;
    }
    void noSecondWaitAfterAFailedOne() {
        QFETCH(bool, update);
        dietOfOneApple();
        // Add is pressed with the food selected.
        if (!update)
            w->FoodList->SetListIndex(w->FoodList->ListIndex());
        SqliteDatabase::Limits().busyWait = std::chrono::milliseconds(1000);
        OtherProgram other;
        ProgramConnections connections;
        lockAt(false, other, connections, 1500);
        w->Amount->SetText(QStringLiteral("200"));
        QTest::mouseClick(update ? w->Update : w->Add, Qt::LeftButton);
        QCOMPARE(modals.takePrompts(), QStringList{NotOpened});
        QCOMPARE(modals.takeBeeps(), 1);
        QCOMPARE(w->DietList->Cell(w->DietList->ListIndex(), 0), QStringLiteral("200"));
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("218"));
    }

    // Another program commits, over and over, a nutrient's name and the apple's value for it
    // as one change: every action shows each name with its own value, in the food details,
    // the row details and Nutrient Data.
    void everyNameGoesWithItsValue() {
        dietOfOneApple();
        const int apple = w->FoodList->ListIndex();
        auto round = [](const char* name, const char* value) {
            return QByteArray("BEGIN IMMEDIATE; UPDATE NutrNames SET NutrientName = '") + name +
                   "' WHERE Tag = 'ENERC'; UPDATE Nutrients SET Nutrient = '" + value +
                   "' WHERE FoodCode = 'A7' AND Tag = 'ENERC'; COMMIT;";
        };
        OtherProgram other;
        QVERIFY(other.startRepeating(home.databasePath(),
                                     "PRAGMA journal_mode=WAL; PRAGMA busy_timeout=5000;",
                                     {round("EnergyA", "100"), round("EnergyB", "200")}));
        // Before the first commit, the database as it was.
        const QHash<QString, QString> valueOf{
            {"Energy", "218"}, {"EnergyA", "100"}, {"EnergyB", "200"}};
        for (int i = 0; i < 25; ++i) {
            w->FoodList->SetListIndex(apple);
            const QString food = w->DetailsList->Cell(1, 0);
            QVERIFY2(valueOf.contains(food), qPrintable(food));
            QCOMPARE(w->DetailsList->Cell(1, 1), valueOf.value(food));

            w->DietList->SetListIndex(0);
            const QString row = w->DetailsList->Cell(1, 0);
            QVERIFY2(valueOf.contains(row), qPrintable(row));
            QCOMPARE(w->DetailsList->Cell(1, 1), valueOf.value(row));

            w->TabPanel1->setCurrentIndex(1);
            const QString heading = w->Analysis->Heading(FirstNutrientColumn);
            QVERIFY(heading.endsWith(QStringLiteral(" [kJ]")));
            const QString name = heading.chopped(5);
            QVERIFY2(valueOf.contains(name), qPrintable(heading));
            QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), valueOf.value(name) + ".000");
            w->TabPanel1->setCurrentIndex(0);
        }
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A WAL database that no program has open is read as one unchanging file. Another program
    // that opens it, commits a nutrient's new name with the apple's new value for it, and
    // closes it while a page turn reads (after the figures, before the nutrient names) leaves
    // that page turn its one state: each round shows the names and figures as they were, the
    // next one those committed.
    void oneShotWriterDuringAPageTurn() {
        dietOfOneApple();
        const QString path = home.databasePath();
        QVERIFY(nx::test::WriteOnce(path, "PRAGMA journal_mode=WAL;"));
        QString name = QStringLiteral("Energy"), value = QStringLiteral("218");
        for (int round = 1; round <= 3; ++round) {
            QVERIFY(!QFile::exists(path + "-wal"));
            const QByteArray next = QByteArray::number(round);
            const QByteArray change = "UPDATE NutrNames SET NutrientName = 'Energy " + next +
                                      "' WHERE Tag = 'ENERC'; UPDATE Nutrients SET Nutrient = '" +
                                      next + "000' WHERE FoodCode = 'A7' AND Tag = 'ENERC';";
            ProgramConnections connections;
            bool written = false;
            connections.beforeStatement(
                "FROM NutrNames", [&] { written = nx::test::WriteOnce(path, change.constData()); });
            w->TabPanel1->setCurrentIndex(1);
            QVERIFY(written);
            QCOMPARE(w->Analysis->Heading(FirstNutrientColumn), name + " [kJ]");
            QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), value + ".000");
            w->TabPanel1->setCurrentIndex(0);
            QVERIFY(modals.takeMessages().isEmpty());
            // The change is read by the next action, then written into the file.
            name = QStringLiteral("Energy ") + next;
            value = next + "000";
            w->TabPanel1->setCurrentIndex(1);
            QCOMPARE(w->Analysis->Heading(FirstNutrientColumn), name + " [kJ]");
            QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), value + ".000");
            w->TabPanel1->setCurrentIndex(0);
            QVERIFY(nx::test::WriteOnce(path, "PRAGMA wal_checkpoint(TRUNCATE);"));
        }
    }

    // Another program changes only the rights and links of a database read as one unchanging
    // file, before every statement of a page turn: that is no write, so the page shows its
    // figures and nothing is said.
    void aChangeOfRightsOrLinksIsNoWrite() {
        dietOfOneApple();
        const QString path = home.databasePath();
        QVERIFY(nx::test::WriteOnce(path, "PRAGMA journal_mode=WAL;"));
        const QByteArray name = QFile::encodeName(path), link = name + ".link";
        int changes = 0;
        ProgramConnections connections;
        std::function<void()> change = [&] {
            if (++changes % 2 == 0)
                ::chmod(name.constData(), changes % 4 == 0 ? 0664 : 0644);
            else if (::unlink(link.constData()) == 0 || errno == ENOENT)
                ::link(name.constData(), link.constData());
            connections.beforeStatement("SELECT", change);
        };
        connections.beforeStatement("SELECT", change);
        w->TabPanel1->setCurrentIndex(1);
        connections.beforeStatement("SELECT", {});
        const QString energy = w->Analysis->Cell(0, FirstNutrientColumn);
        w->TabPanel1->setCurrentIndex(0);
        QVERIFY(::unlink(link.constData()) == 0);
        QVERIFY(changes > 2);
        QCOMPARE(energy, QStringLiteral("218.000"));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A page turn shows Nutrient Data and the summary chosen beside it from one reading: a
    // change another program commits while Nutrient Data is read shows in neither.
    void pageTurnReadsNutrientDataAndItsSummaryAsOne() {
        dietOfOneApple();
        const QString path = home.databasePath();
        OtherProgram other;
        QVERIFY(other.start(path, "PRAGMA journal_mode=WAL;"));
        w->AnalyseFoodGroupsAsAmounts->setChecked(true);
        ProgramConnections connections;
        bool written = false;
        connections.beforeStatement("FROM NutrNames", [&] {
            written = nx::test::WriteOnce(path, "UPDATE Nutrients SET Nutrient = '1000' WHERE "
                                                "FoodCode = 'A7' AND Tag = 'ENERC';");
        });
        w->TabPanel1->setCurrentIndex(1);
        QVERIFY(written);
        QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), QStringLiteral("218.000"));
        QCOMPARE(w->Summary->Cell(0, 0), QStringLiteral("Energy"));
        QCOMPARE(w->Summary->Cell(0, 2), QStringLiteral("218"));
        w->TabPanel1->setCurrentIndex(0);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), QStringLiteral("1000.000"));
        QCOMPARE(w->Summary->Cell(0, 2), QStringLiteral("1000"));
        w->AnalyseDiet->setChecked(true);
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A WAL database with a committed change in its log, which another program holds open or
    // left behind when it ended without closing it: every action reads the change through the
    // -wal and -shm files and writes into neither.
    void walFilesAreOnlyRead_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("another program holds it open") << true;
        QTest::newRow("left by a program that ended") << false;
    }
    void walFilesAreOnlyRead() {
        QFETCH(bool, held);
        const QString path = home.databasePath();
        OtherProgram other;
        QVERIFY(other.start(
            path,
            (QByteArray("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;") + RenameApple)
                .constData()));
        if (!held)
            other.release();
        QStringList files;
        for (const char* beside : {"", "-wal", "-shm"}) {
            files << path + QLatin1String(beside);
            QVERIFY(BackAnHour(files.last()));
        }
        QByteArrayList before;
        for (const QString& file : std::as_const(files))
            before << FileState(file);
        // The files that differ from what they were.
        auto written = [&] {
            QStringList names;
            for (qsizetype i = 0; i < files.size(); ++i)
                if (FileState(files[i]) != before[i])
                    names << QFileInfo(files[i]).fileName();
            return names.join(u' ');
        };
        QCOMPARE(searchApple(), QStringList{"Apple, renamed"});
        QCOMPARE(written(), QString());
        QVERIFY(nx::test::SelectFood(w, QStringLiteral("Apple, renamed")));
        QCOMPARE(written(), QString());
        w->Amount->SetText(QStringLiteral("100"));
        QTest::mouseClick(w->Add, Qt::LeftButton);
        QCOMPARE(w->DietList->Cell(0, 4), QStringLiteral("Apple, renamed"));
        QCOMPARE(written(), QString());
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), QStringLiteral("218.000"));
        QCOMPARE(written(), QString());
        w->TabPanel1->setCurrentIndex(0);
        w->CategoryPopUp->SetListIndex(1);
        QVERIFY(w->FoodList->ListCount() > 0);
        QCOMPARE(written(), QString());
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // FoodComp.sqlite links to a WAL database that another program holds open with a committed
    // change in its log, beside the link's target.
    void linkToAWalDatabaseReadsTheCommittedChange() {
        const QString real = home.dataHome() + QStringLiteral("/shared/real.sqlite");
        QVERIFY(QDir().mkpath(QFileInfo(real).path()));
        QFile::remove(real + QStringLiteral("-wal"));
        QFile::remove(real + QStringLiteral("-shm"));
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
};

QTEST_MAIN(TestDatabaseWaits)
#include "tst_database_waits.moc"
