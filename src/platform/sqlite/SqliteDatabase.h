#pragma once

#include "platform/sqlite/RecordSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

struct sqlite3;

namespace nx {

// How long a connection waits for a lock another program holds before it calls the lock a
// failure, how long one statement may run before it is stopped (a real one takes milliseconds,
// a recursive view that never ends would hang the program), and how much a food database may
// make the program hold: the longest text or blob, SQLite's heap, and the results one connection
// reads into memory. A real food database needs a small part of each.
struct SqliteLimits {
    std::chrono::milliseconds busyWait{3000};
    std::chrono::milliseconds statementTime{10000};
    int valueBytes = 4 << 20;
    qint64 heapBytes = qint64(256) << 20;
    qint64 resultBytes = qint64(256) << 20;
};

// A read-only connection to an SQLite file that reads one state of it: from Connect to Close
// every statement runs in one read transaction, so a commit by another program between two
// statements is not seen. Closed when the last handle on it goes.
class SqliteDatabase {
  public:
    // The limits every connection opened from now on keeps to; tests shorten them.
    static SqliteLimits& Limits();

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept = default;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens an existing database file read-only; a missing file fails and is never created.
    // A file that exists but is not a readable database also fails here, and so does anything
    // that is not a regular file (a named pipe, a folder, a device), at once. A database in WAL
    // mode is read without creating or writing its -wal and -shm files beside it; they are looked
    // for beside the file a symbolic link leads to, where SQLite keeps them. Without them, the file
    // is read as one unchanging file, under a read lock that keeps a program which opens,
    // commits and closes it from writing its log back into it; should the file change all the
    // same, what was read so far is read again from the new file (see ReadAgain), and where it
    // gives something else the statement that found the change fails, and so do the later
    // ones. A lock another program
    // holds is waited for once, up to Limits().busyWait in all: here, and for what is left of
    // that time by the first statement, should a lock be taken after the file has opened.
    bool Connect(const QString& path);
    bool IsConnected() const { return connection_ != nullptr; }
    // Lets go of this handle; the connection closes with its last handle.
    void Close();

    // Another handle on the same connection, reading the same state, with its own failures.
    SqliteDatabase Share() const;

    // Runs one read-only statement with every value bound as a text parameter (?1, ?2, ...).
    // No value means the statement failed (missing table, damaged file, wrong parameter count,
    // running longer than Limits().statementTime, a value or result beyond the limits); an
    // empty RecordSet means it found nothing.
    std::optional<RecordSet> SQLSelect(const char* sql, const QStringList& boundValues = {});

    // The same, for a statement that only spares later ones work: its failure is not kept as
    // FirstFailure(), since the statements it spares fail again on their own, each with the
    // reason of the table it reads.
    std::optional<RecordSet> SQLSelectAhead(const char* sql, const QStringList& boundValues = {});

    // The same, for work aside from the action's own (the category chooser's look at the
    // categories), run before the action's own statements: it keeps to its own time and its
    // own share of the results' memory, and neither its stop nor SQLite's memory running out
    // fails a later statement.
    std::optional<RecordSet> SQLSelectAside(const char* sql, std::chrono::milliseconds time,
                                            qint64 resultBytes);

    // SQLite's reason for the last statement that failed; a later success clears it.
    QString ErrorMessage() const { return error_; }
    // SQLite's reason for the first statement that failed since Connect, kept through later
    // statements and Close: a handler may run on after a failure and reports it at the end.
    QString FirstFailure() const { return firstFailure_; }
    // Whether that failure was a lock another program held for longer than the wait.
    bool FirstFailureIsLock() const { return firstFailureIsLock_; }

    // Records a failure found in a statement's result (a column it lacks, say) as if SQLite had
    // given it; gives no rows.
    std::optional<RecordSet> Fail(const QString& message);

  private:
    struct Connection;
    enum class Attempt { Opened, Failed, TryAgain };
    // One try at Connect; TryAgain when the failure may be another program's passing commit.
    Attempt ConnectOnce(const QByteArray& name, std::chrono::steady_clock::time_point deadline);
    // Where and how to open the file at `name`, looked at without waiting on it; Failed, with
    // the reason, when it can't be read. `held`: a descriptor of a WAL database, held for
    // reading (see HoldUnchangingFile) from before the look at its -wal and -shm.
    Attempt ChooseOpening(const QByteArray& name, QByteArray& target, int& flags, bool& unchanging,
                          int& held);
    struct Statement;
    std::optional<RecordSet> Select(Statement statement);
    std::optional<RecordSet> RunStatement(const Statement& statement);
    std::optional<RecordSet> Run(const char* sql, const QStringList& boundValues,
                                 qint64& resultBytes, qint64 resultLimit);
    // A file read as unchanging changed under the reading: reads every statement run so far
    // again from the new file, on a new connection, and the statement that found the change;
    // true, with the statement's new result, when each earlier one gives what it gave, and the
    // new connection then serves this one's handles. A few tries while the file keeps changing.
    bool ReadAgain(Statement& statement);
    void Adopt(SqliteDatabase& fresh);
    // Whether another program has written into a file read as unchanging since the reading
    // began; if so, the connection's later statements fail at once.
    bool ChangedWhileRead();
    // SQLite's reason for the failure just met, and what it means for later statements.
    QString SqliteReason();

    std::shared_ptr<Connection> connection_;
    bool ahead_ = false;
    bool readingAgain_ = false; // a connection that reads another's statements again
    std::optional<std::chrono::milliseconds> aside_; // the time of the statement aside
    bool locked_ = false;                            // the failure just met is a lock
    QString error_;
    QString firstFailure_;
    bool firstFailureIsLock_ = false;
};

} // namespace nx
