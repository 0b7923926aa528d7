// Opening the food database read-only whatever stands at its path: something that is not a
// regular file fails at once, and a WAL-mode database is read without creating anything beside
// it, in a folder its reader can't write too, while a database another program holds is still
// reported.
#include "DatabaseWriter.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "OtherProgram.h"
#include "ProgramConnections.h"
#include "ReadingProgram.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using nx::RecordSet;
using nx::SqliteDatabase;
using nx::test::Bytes;
using nx::test::OtherProgram;
using nx::test::ReadingProgram;
using nx::test::WriteOnce;

namespace {

constexpr uid_t Nobody = 65534;

bool Exec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    const bool done = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                      SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// The fixture, switched to WAL mode; the last connection's close leaves no -wal or -shm.
bool BuildWalDatabase(const QString& path) {
    return nx::test::BuildDatabase(path, QStringLiteral("BEGIN;") + nx::test::FixtureSql() +
                                             QStringLiteral("COMMIT;")) &&
           Exec(path, "PRAGMA journal_mode=WAL;");
}

// Writes over the file from its start, as a program writing into it without SQLite's locks
// does, without cutting it short first. With `sameTime`, the file keeps its modification time,
// as on a file system that keeps times to 2 seconds: only its size tells the write.
bool WriteInPlace(const QString& path, const QByteArray& bytes, bool sameTime = false) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return !sameTime || ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
}

// The names of a category as the database holds them now.
QString CategoryName(SqliteDatabase& db, const char* code) {
    const std::optional<RecordSet> rows = db.SQLSelect(
        "SELECT CategoryName FROM Categories WHERE Category = ?1", {QString::fromLatin1(code)});
    return rows ? rows->Field(QStringLiteral("CategoryName")) : QStringLiteral("<failed>");
}

// Runs `body` in a child process as an unprivileged user; true when it returned true.
template <typename Body> bool AsNobody(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = ::setresgid(Nobody, Nobody, Nobody) == 0 &&
                        ::setresuid(Nobody, Nobody, Nobody) == 0 && body();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

class TestSqliteOpening : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString folder() const { return dir.filePath(QStringLiteral("Nutrofex2")); }
    QString path() const { return folder() + QStringLiteral("/FoodComp.sqlite"); }
    QStringList files() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A written file grows, or keeps its size, which leaves only its time to tell the write, or
    // keeps its time, which leaves only its size.
    static void changedFileSizes() {
        QTest::addColumn<QByteArray>("padding");
        QTest::addColumn<bool>("sameTime");
        const QByteArray padding(
            "CREATE TABLE Padding (x); INSERT INTO Padding VALUES (zeroblob(20000));");
        QTest::newRow("a larger file") << padding << false;
        QTest::newRow("the same size") << QByteArray() << false;
        QTest::newRow("a larger file at the same time") << padding << true;
    }
    QString changed() const { return dir.filePath(QStringLiteral("changed.sqlite")); }
    // path(): the WAL database, last written an hour ago; changed(): another one changed by
    // `sql`, whose bytes are to be written into it, of the same size when `sameSize`.
    bool buildFileAndItsChange(const QByteArray& sql, bool sameSize) const {
        QFile::remove(changed());
        QFile file(path());
        return BuildWalDatabase(path()) && file.open(QIODevice::ReadWrite) &&
               file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                QFileDevice::FileModificationTime) &&
               BuildWalDatabase(changed()) && Exec(changed(), sql.constData()) &&
               (QFileInfo(changed()).size() == QFileInfo(path()).size()) == sameSize;
    }

  private slots:
    void init() {
        QVERIFY(dir.isValid());
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
    }

    // Opening a named pipe would wait for a writer for ever.
    void notARegularFileFailsAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a named pipe") << "link";
        QTest::newRow("folder") << "folder";
    }
    void notARegularFileFailsAtOnce() {
        QFETCH(QString, kind);
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
        ::unlink(pipe.constData());
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0644), 0);
        if (kind == u"link") {
            QCOMPARE(::mkfifo(pipe.constData(), 0644), 0);
            QVERIFY(QFile::link(QFile::decodeName(pipe), path()));
        }
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(path()));
        QElapsedTimer timer;
        timer.start();
        SqliteDatabase db;
        QVERIFY(!db.Connect(path()));
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(db.ErrorMessage(), QStringLiteral("not a regular file"));
    }

    // A second connection beside an open one is opened the way the first was, yet never waits
    // on a pipe that has taken the file's place since.
    void pipeBesideAnOpenConnection() {
        QVERIFY(nx::test::BuildDatabase(path(), nx::test::FixtureSql()));
        SqliteDatabase first;
        QVERIFY(first.Connect(path()));
        QVERIFY(QFile::remove(path()));
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0644), 0);
        SqliteDatabase second;
        QVERIFY(!second.Connect(path()));
        QCOMPARE(second.ErrorMessage(), QStringLiteral("not a regular file"));
        QCOMPARE(CategoryName(first, "FR"), QStringLiteral("Fruit"));
    }

    // A WAL database without its -wal and -shm files is read, and none of them is created.
    void walDatabaseCreatesNothing() {
        QVERIFY(BuildWalDatabase(path()));
        QCOMPARE(Bytes(path()).mid(18, 2), QByteArray("\x02\x02"));
        const QStringList before = files();
        QCOMPARE(before, QStringList{"FoodComp.sqlite"});
        SqliteDatabase db;
        QVERIFY2(db.Connect(path()), qPrintable(db.ErrorMessage()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        // A second connection beside the first, as the category chooser opens one.
        SqliteDatabase second;
        QVERIFY(second.Connect(path()));
        QCOMPARE(CategoryName(second, "DA"), QStringLiteral("Dairy"));
        QCOMPARE(files(), before);
        db.Close();
        second.Close();
        QCOMPARE(files(), before);
    }

    // Run as root, every test passes the permission checks: the reader here is a child
    // process of an unprivileged user, in a folder it may read but not write.
    void walDatabaseInAReadOnlyFolder() {
        QVERIFY(BuildWalDatabase(path()));
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0555) == 0);
        const QString file = path();
        const bool read = AsNobody([&file] {
            if (::access(QFile::encodeName(QFileInfo(file).path()).constData(), W_OK) == 0)
                return false; // the folder must not be writable for this user
            SqliteDatabase db;
            return db.Connect(file) && CategoryName(db, "CE") == u"Cereals";
        });
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0755) == 0);
        QVERIFY(read);
        QCOMPARE(files(), QStringList{"FoodComp.sqlite"});
    }

    // Another program has the WAL database open with a committed change still in its log:
    // the change is read, as SQLite reads it through the program's -wal and -shm files.
    void walChangesOfAnotherProgramAreRead() {
        QVERIFY(BuildWalDatabase(path()));
        OtherProgram other;
        QVERIFY(other.start(path(), "PRAGMA wal_autocheckpoint=0;"
                                    "UPDATE Categories SET CategoryName = 'Changed' "
                                    "WHERE Category = 'FR';"
                                    "BEGIN; UPDATE Categories SET CategoryName = 'Uncommitted' "
                                    "WHERE Category = 'DA';"));
        QVERIFY(QFile::exists(path() + "-wal"));
        SqliteDatabase db;
        QVERIFY2(db.Connect(path()), qPrintable(db.ErrorMessage()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Changed"));
        QCOMPARE(CategoryName(db, "DA"), QStringLiteral("Dairy"));
    }

    // The last program to close a WAL database writes its log into the file and removes its
    // -wal and -shm: one that would close between the look at them and the open finds the
    // database read and leaves them, so that nothing is created in their place.
    void filesBesideRemovedWhileOpening() {
        QVERIFY(BuildWalDatabase(path()));
        {
            // Ended without closing the database: its -wal and -shm stay.
            OtherProgram other;
            QVERIFY(other.start(path(), "PRAGMA wal_autocheckpoint=0;"
                                        "UPDATE Categories SET CategoryName = 'Changed' "
                                        "WHERE Category = 'FR';"));
        }
        QCOMPARE(files().size(), 3);
        nx::test::ProgramConnections connections;
        QStringList left;
        connections.whenNextOpens([&] {
            QVERIFY(WriteOnce(path(), "SELECT count(*) FROM Categories;"));
            left = files();
        });
        SqliteDatabase db;
        QVERIFY2(db.Connect(path()), qPrintable(db.ErrorMessage()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Changed"));
        db.Close();
        QVERIFY(!left.isEmpty());
        QCOMPARE(files(), left);
    }

    // A log holding changes without its -shm file can't be read without writing one: refused,
    // also when FoodComp.sqlite is a link to a database in another folder, where the files
    // that count lie beside the link's target.
    void logWithoutSharedMemoryIsRefused_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("the file itself") << false;
        QTest::newRow("a link to it") << true;
    }
    void logWithoutSharedMemoryIsRefused() {
        QFETCH(bool, link);
        const QString real = link ? dir.filePath(QStringLiteral("shared/real.sqlite")) : path();
        QVERIFY(QDir().mkpath(QFileInfo(real).path()));
        QFile::remove(real);
        QVERIFY(BuildWalDatabase(real));
        if (link)
            QVERIFY(QFile::link(real, path()));
        {
            // A program that ended without closing the database leaves both files.
            OtherProgram other;
            QVERIFY(other.start(real, "PRAGMA wal_autocheckpoint=0;"
                                      "UPDATE Categories SET CategoryName = 'Changed';"));
        }
        QVERIFY(QFile::remove(real + "-shm"));
        QVERIFY(QFileInfo(real + "-wal").size() > 0);
        const QStringList before = files();
        const nx::SqliteLimits limits = SqliteDatabase::Limits();
        SqliteDatabase::Limits().busyWait = std::chrono::milliseconds(100);
        SqliteDatabase db;
        QVERIFY(!db.Connect(path()));
        SqliteDatabase::Limits() = limits;
        QCOMPARE(db.ErrorMessage(),
                 QStringLiteral("its write-ahead log can't be read without its -shm file"));
        QCOMPARE(files(), before);
        QVERIFY(!QFile::exists(real + "-shm"));
        QFile::remove(real + "-wal");
    }

    // An empty -wal without its -shm (a program that emptied its log and ended): no change waits
    // in it, so the file is read as it is, and nothing is created or written beside it.
    void emptyLogWithoutSharedMemoryIsRead() {
        QVERIFY(BuildWalDatabase(path()));
        QVERIFY(nx::test::WriteBytes(path() + "-wal", QByteArray()));
        const QStringList before = files();
        SqliteDatabase db;
        QVERIFY2(db.Connect(path()), qPrintable(db.ErrorMessage()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        db.Close();
        QCOMPARE(files(), before);
        QCOMPARE(QFileInfo(path() + "-wal").size(), 0);
    }

    // Another copy of the program reads the WAL database as one unchanging file and holds its
    // read lock on it: a reader's lock, not a writer's, so this copy reads it the same way and
    // creates nothing beside it either.
    void twoCopiesOfTheProgramReadOneWalDatabase() {
        QVERIFY(BuildWalDatabase(path()));
        const QStringList before = files();
        ReadingProgram other;
        QVERIFY(other.start(path(), "SELECT count(*) FROM Categories"));
        SqliteDatabase db;
        QVERIFY2(db.Connect(path()), qPrintable(db.ErrorMessage()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        QCOMPARE(files(), before);
        db.Close();
        other.release();
        QCOMPARE(files(), before);
    }

    // SQLite reads "file:" names as URIs, where "#", "?" and "%" are syntax: a folder named with
    // them holds the database all the same, read as one unchanging file or through the -wal
    // and -shm files of a program that holds it open.
    void walDatabaseInAFolderOfAnyName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held");
        for (const char* name : {"a#b", "a?b=1", "100%41"}) {
            QTest::addRow("%s, unchanging", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, held open", name) << QString::fromLatin1(name) << true;
        }
    }
    void walDatabaseInAFolderOfAnyName() {
        QFETCH(QString, name);
        QFETCH(bool, held);
        const QString where = dir.filePath(name);
        QDir(where).removeRecursively();
        QVERIFY(QDir().mkpath(where));
        const QString file = where + QStringLiteral("/FoodComp.sqlite");
        QVERIFY(BuildWalDatabase(file));
        OtherProgram other;
        if (held)
            QVERIFY(other.start(file, "PRAGMA wal_autocheckpoint=0;"
                                      "UPDATE Categories SET CategoryName = 'Changed' "
                                      "WHERE Category = 'FR';"));
        const QStringList before = QDir(where).entryList(QDir::Files | QDir::Hidden);
        SqliteDatabase db;
        QVERIFY2(db.Connect(file), qPrintable(db.ErrorMessage()));
        QCOMPARE(CategoryName(db, "FR"),
                 held ? QStringLiteral("Changed") : QStringLiteral("Fruit"));
        QCOMPARE(QDir(where).entryList(QDir::Files | QDir::Hidden), before);
    }

    // A WAL database read as one unchanging file: a program that opens it, commits and closes
    // it meanwhile leaves its change in its log, beside the file, instead of writing it into
    // the file under the reading; the next connection reads it.
    void oneShotWriterLeavesTheFileToItsReading() {
        QVERIFY(BuildWalDatabase(path()));
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        const QByteArray before = Bytes(path());
        for (const char* sql : {"UPDATE Categories SET CategoryName = 'Changed';",
                                "UPDATE Categories SET CategoryName = 'Changed again';"})
            QVERIFY(WriteOnce(path(), sql));
        QCOMPARE(Bytes(path()), before);
        QVERIFY(QFileInfo(path() + "-wal").size() > 0);
        QCOMPARE(CategoryName(db, "DA"), QStringLiteral("Dairy"));
        QCOMPARE(db.FirstFailure(), QString());
        db.Close();
        SqliteDatabase next;
        QVERIFY(next.Connect(path()));
        QCOMPARE(CategoryName(next, "DA"), QStringLiteral("Changed again"));
    }

    // Should the file read as unchanging change all the same (a program writing into it without
    // SQLite's locks), what is read from then on may mix two states: the statement that finds
    // the change fails, and so does every later one; the next connection reads the new file.
    // A write that leaves the file's size as it was is found too.
    void fileChangedUnderItsReadingFailsIt_data() { changedFileSizes(); }
    void fileChangedUnderItsReadingFailsIt() {
        QFETCH(QByteArray, padding);
        QFETCH(bool, sameTime);
        QVERIFY(buildFileAndItsChange("UPDATE Categories SET CategoryName = 'Changed';" + padding,
                                      padding.isEmpty()));
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        QVERIFY(WriteInPlace(path(), Bytes(changed()), sameTime));
        const QString reason = QStringLiteral("another program wrote into the file while it was "
                                              "read, so it couldn't be read steadily");
        QCOMPARE(CategoryName(db, "DA"), QStringLiteral("<failed>"));
        QCOMPARE(db.ErrorMessage(), reason);
        QCOMPARE(CategoryName(db, "CE"), QStringLiteral("<failed>"));
        QCOMPARE(db.FirstFailure(), reason);
        SqliteDatabase next;
        QVERIFY(next.Connect(path()));
        QCOMPARE(CategoryName(next, "DA"), QStringLiteral("Changed"));
    }

    // A file read as unchanging that changes under the reading, but not in what the reading
    // has read so far: the reading goes on from the new file, as one state.
    void fileChangedUnderItsReadingIsReadAgain_data() { changedFileSizes(); }
    void fileChangedUnderItsReadingIsReadAgain() {
        QFETCH(QByteArray, padding);
        QFETCH(bool, sameTime);
        QVERIFY(buildFileAndItsChange(
            "UPDATE Categories SET CategoryName = 'Changed' WHERE Category <> 'FR';" + padding,
            padding.isEmpty()));
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        SqliteDatabase shared = db.Share();
        QVERIFY(WriteInPlace(path(), Bytes(changed()), sameTime));
        QCOMPARE(CategoryName(db, "DA"), QStringLiteral("Changed"));
        QCOMPARE(CategoryName(shared, "CE"), QStringLiteral("Changed"));
        QCOMPARE(db.FirstFailure(), QString());
        QCOMPARE(shared.FirstFailure(), QString());
    }

    // A program that holds the database locked for itself: the open fails, as for a database
    // in the usual rollback mode, and nothing is created beside it. In WAL mode such a program
    // keeps its log's index in its own memory, so no -shm lies beside a log that may hold its
    // committed changes: still the lock is what is told.
    void lockedDatabaseIsReported_data() {
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QByteArray>("committed");
        QTest::newRow("rollback mode") << false << QByteArray();
        QTest::newRow("WAL mode") << true << QByteArray();
        QTest::newRow("WAL mode, changes committed to its log")
            << true
            << QByteArray("PRAGMA wal_autocheckpoint=0; "
                          "UPDATE Categories SET CategoryName = 'Committed';");
    }
    void lockedDatabaseIsReported() {
        QFETCH(bool, wal);
        QFETCH(QByteArray, committed);
        if (wal)
            QVERIFY(BuildWalDatabase(path()));
        else
            QVERIFY(nx::test::BuildDatabase(path(), nx::test::FixtureSql()));
        OtherProgram other;
        QVERIFY(
            other.start(path(), "PRAGMA locking_mode=EXCLUSIVE;" + committed +
                                    "BEGIN EXCLUSIVE; UPDATE Categories SET CategoryName = 'L';"));
        if (!committed.isEmpty()) {
            QVERIFY(QFileInfo(path() + "-wal").size() > 0);
            QVERIFY(!QFile::exists(path() + "-shm"));
        }
        const QStringList before = files();
        SqliteDatabase db;
        QVERIFY(!db.Connect(path()));
        QCOMPARE(db.ErrorMessage(), QStringLiteral("database is locked"));
        QCOMPARE(files(), before);
    }

    // A connection reads one state of the database from Connect to Close, also through a
    // second handle on it: a change another program commits meanwhile is read by the next
    // connection only.
    void connectionReadsOneState() {
        QVERIFY(BuildWalDatabase(path()));
        OtherProgram other;
        QVERIFY(other.start(path(), "SELECT count(*) FROM Categories;",
                            "UPDATE Categories SET CategoryName = 'Changed';", 500));
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        bool committed = false;
        for (int i = 0; i < 500 && !committed; ++i) {
            QTest::qWait(20);
            SqliteDatabase next;
            committed = next.Connect(path()) && CategoryName(next, "DA") == "Changed";
        }
        QVERIFY(committed);
        QCOMPARE(CategoryName(db, "DA"), QStringLiteral("Dairy"));
        SqliteDatabase shared = db.Share();
        db.Close();
        QCOMPARE(CategoryName(shared, "CE"), QStringLiteral("Cereals"));
    }

    // A statement that would never end is stopped at the limit with its reason; the statements
    // after it on the same connection fail with that reason at once, since the handler that
    // runs them reports its first failure anyway.
    void runawayStatementIsStopped() {
        QVERIFY(nx::test::BuildDatabase(
            path(),
            nx::test::FixtureSql() + QStringLiteral("CREATE VIEW Endless AS WITH RECURSIVE r(n) AS "
                                                    "(SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                                    "SELECT n FROM r WHERE n < 0;")));
        const nx::SqliteLimits limits = SqliteDatabase::Limits();
        SqliteDatabase::Limits().statementTime = std::chrono::milliseconds(200);
        SqliteDatabase db;
        QVERIFY(db.Connect(path()));
        const QString reason =
            QStringLiteral("the statement ran longer than 0.2 seconds and was stopped");
        QVERIFY(!db.SQLSelect("SELECT * FROM Endless"));
        QCOMPARE(db.ErrorMessage(), reason);
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("<failed>"));
        QCOMPARE(db.ErrorMessage(), reason);
        QCOMPARE(db.FirstFailure(), reason);
        // A new connection runs statements again.
        QVERIFY(db.Connect(path()));
        QCOMPARE(CategoryName(db, "FR"), QStringLiteral("Fruit"));
        SqliteDatabase::Limits() = limits;
    }
};

QTEST_GUILESS_MAIN(TestSqliteOpening)
#include "tst_sqliteopening.moc"
