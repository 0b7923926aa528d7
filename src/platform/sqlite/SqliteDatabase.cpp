// The connection and the one read transaction it keeps from Connect to Close: how the file is
// opened, the wait for another program's lock, and what a failure means for later statements.
#include "platform/sqlite/SqliteDatabase.h"

#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteFile.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace nx {

namespace {

// How the files this process has open were opened, with the count of their open connections.
// A WAL database read through its -wal and -shm is held from before the look at them until its
// last connection closes (see ChooseOpening): closed any earlier, the descriptor would take
// SQLite's own locks on the file with it.
struct Opening {
    QByteArray target;
    int flags = 0;
    bool unchanging = false;
    int heldFile = -1;
    int connections = 0;
};

QHash<QByteArray, Opening>& LiveOpenings() {
    static QHash<QByteArray, Opening> openings;
    return openings;
}

// Whether a failed open may be another program's commit under way rather than a fault of the
// file: a lock it still holds after the busy wait's first try, or, in WAL mode, a -wal or -shm
// file that came or went between the look at them and the open.
bool MayPass(int code, bool walFiles) {
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return true;
    return walFiles && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                        code == SQLITE_READONLY_CANTINIT || code == SQLITE_READONLY_RECOVERY ||
                        code == SQLITE_READONLY_CANTLOCK);
}

QString StoppedStatementReason(std::chrono::milliseconds limit) {
    return QStringLiteral("the statement ran longer than %1 seconds and was stopped")
        .arg(QString::number(double(limit.count()) / 1000.0));
}

// How often, in SQLite's virtual machine steps, a running statement looks at the clock: with
// every text and blob short, no run of steps this long takes a noticeable time.
constexpr int StepsBetweenClockLooks = 100;

int OnProgress(void* deadline) {
    return std::chrono::steady_clock::now() >
                   *static_cast<const std::chrono::steady_clock::time_point*>(deadline)
               ? 1
               : 0;
}

} // namespace

SqliteDatabase::Connection::~Connection() {
    sqlite3_close_v2(handle);
    if (unchangingFile >= 0)
        ::close(unchangingFile);
    auto it = LiveOpenings().find(openedPath);
    if (it != LiveOpenings().end() && --it->connections <= 0) {
        if (it->heldFile >= 0)
            ::close(it->heldFile);
        LiveOpenings().erase(it);
    }
}

void SqliteDatabase::Connection::WatchStatementTime() {
    sqlite3_progress_handler(handle, StepsBetweenClockLooks, &OnProgress, &statementDeadline);
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::Close() {
    connection_.reset();
}

SqliteDatabase SqliteDatabase::Share() const {
    SqliteDatabase other;
    other.connection_ = connection_;
    return other;
}

SqliteLimits& SqliteDatabase::Limits() {
    static SqliteLimits limits;
    return limits;
}

bool SqliteDatabase::Connect(const QString& path) {
    Close();
    firstFailure_.clear();
    firstFailureIsLock_ = false;
    // An empty name would open a private temporary database instead of failing.
    if (path.isEmpty()) {
        error_ = QStringLiteral("no database file given");
        return false;
    }
    // For every connection of the process: SQLite's memory is bounded as a whole.
    sqlite3_hard_heap_limit64(Limits().heapBytes);
    const QByteArray name = path.toUtf8();
    // A program that commits takes its locks for milliseconds: it is waited for before its lock
    // counts as a failure. Each try looks at the file afresh, since how it must be opened can
    // change with the lock (a WAL database that a program opened meanwhile).
    const auto deadline = std::chrono::steady_clock::now() + Limits().busyWait;
    for (;;) {
        const Attempt attempt = ConnectOnce(name, deadline);
        if (attempt == Attempt::Opened) {
            error_.clear();
            firstFailure_.clear();
            firstFailureIsLock_ = false;
            return true;
        }
        if (attempt == Attempt::Failed || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SqliteDatabase::Attempt
SqliteDatabase::ConnectOnce(const QByteArray& name,
                            std::chrono::steady_clock::time_point deadline) {
    QByteArray target = name;
    int flags = SQLITE_OPEN_READONLY;
    bool unchanging = false;
    int held = -1;
    const auto live = LiveOpenings().constFind(name);
    if (live != LiveOpenings().cend()) {
        // A connection of this process has the file open: it is opened the same way without a
        // look inside, since closing any descriptor of a file drops every lock this process
        // holds on it, the open connection's included.
        struct stat info {};
        if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error_ = QStringLiteral("not a regular file");
            return Attempt::Failed;
        }
        target = live->target;
        flags = live->flags;
        unchanging = live->unchanging;
    } else {
        const Attempt chosen = ChooseOpening(name, target, flags, unchanging, held);
        if (chosen != Attempt::Opened)
            return chosen;
    }
    const bool walFiles = live == LiveOpenings().cend() && !unchanging;
    int unchangingFile = -1;
    if (unchanging) {
        bool locked = false;
        unchangingFile = held >= 0 ? std::exchange(held, -1) : HoldUnchangingFile(name, locked);
        if (unchangingFile < 0) {
            error_ = QString::fromLocal8Bit(locked ? "database is locked" : std::strerror(errno));
            return locked ? Attempt::TryAgain : Attempt::Failed;
        }
    }
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(target.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        error_ = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        for (const int file : {unchangingFile, held})
            if (file >= 0)
                ::close(file);
        return Attempt::Failed;
    }
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, Limits().valueBytes);
    // Sorts and temporary tables in memory, under the heap limit, rather than in files of any
    // size.
    sqlite3_exec(handle, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    connection_ = std::make_shared<Connection>();
    connection_->handle = handle;
    connection_->unchangingFile = unchangingFile;
    if (unchangingFile >= 0) {
        connection_->unchangingStamp = StampOfFile(unchangingFile);
        // Another file put in its place between the two opens: SQLite reads that one.
        const FileStamp named = StampOfPath(name);
        if (named.inode != connection_->unchangingStamp.inode ||
            named.device != connection_->unchangingStamp.device) {
            Close();
            return Attempt::TryAgain;
        }
    }
    connection_->WatchStatementTime();
    Opening& opening = LiveOpenings()[name];
    opening.target = target;
    opening.flags = flags;
    opening.unchanging = unchanging;
    if (held >= 0)
        opening.heldFile = held;
    ++opening.connections;
    connection_->openedPath = name;
    // SQLite reads the file lazily: read the schema now so that a file that is not a
    // database fails here rather than at the handler's first statement. A lock met here is
    // waited for by the tries of Connect, without SQLite's own wait.
    if (!SQLSelect("SELECT count(*) FROM sqlite_master")) {
        const int code = sqlite3_extended_errcode(handle);
        Close();
        return MayPass(code, walFiles) ? Attempt::TryAgain : Attempt::Failed;
    }
    // The look belongs to no reading.
    connection_->played.clear();
    // The one reading of this connection; its first statement takes its snapshot (WAL) or its
    // shared lock, and waits for a lock taken since for what is left of the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    sqlite3_busy_timeout(handle, int(std::max<qint64>(left.count(), 1)));
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(handle));
        Close();
        return Attempt::Failed;
    }
    return Attempt::Opened;
}

SqliteDatabase::Attempt SqliteDatabase::ChooseOpening(const QByteArray& name, QByteArray& target,
                                                      int& flags, bool& unchanging, int& held) {
    const Inspection file = Inspect(name);
    if (file.kind == FileKind::Missing || file.kind == FileKind::NotRegular) {
        error_ = file.reason;
        return Attempt::Failed;
    }
    // A WAL database opened as usual needs its -wal and -shm files, creates them where it can
    // and writes into the -shm, even read-only: the first reader rebuilds it, later ones mark
    // where they read. With readonly_shm SQLite only reads the -shm, and where no program holds
    // it, reads the log into its own memory. Opened immutable, SQLite reads the file alone and
    // creates nothing, which is sound only while no change waits in a log and no program holds
    // the database.
    if (file.kind == FileKind::Wal) {
        // Held before the look at the -wal and -shm: the program that closes the database last
        // removes them only once no other holds it, so they can't go between the look and the
        // open, which would create the log anew.
        bool locked = file.writeLocked;
        if (!locked)
            held = HoldUnchangingFile(name, locked);
        switch (ChooseWalOpening(ResolvedPath(name), locked)) {
        case WalOpening::Normal:
            target = FileUri(name, "readonly_shm=1");
            flags |= SQLITE_OPEN_URI;
            break;
        case WalOpening::Immutable:
            target = FileUri(name, "immutable=1");
            flags |= SQLITE_OPEN_URI;
            unchanging = true;
            break;
        case WalOpening::Refused:
            // A program closing the database removes the log a moment before its index.
            error_ = QStringLiteral("its write-ahead log can't be read without its -shm file");
            if (held >= 0)
                ::close(std::exchange(held, -1));
            return Attempt::TryAgain;
        }
    }
    return Attempt::Opened;
}

QString SqliteDatabase::SqliteReason() {
    sqlite3* handle = connection_->handle;
    const int primary = sqlite3_extended_errcode(handle) & 0xff;
    // A handler runs on after a failure and reports the first one at the end: after a stopped
    // statement the rest fail at once, and after a lock waited for in vain they don't wait
    // again, rather than making the handler wait that long once per statement.
    switch (primary) {
    case SQLITE_INTERRUPT:
        // Work aside from the action stops only itself.
        if (aside_)
            return StoppedStatementReason(*aside_);
        connection_->stopped = StoppedStatementReason(Limits().statementTime);
        return connection_->stopped;
    case SQLITE_BUSY:
        sqlite3_busy_timeout(handle, 0);
        locked_ = true;
        break;
    case SQLITE_TOOBIG:
        return QStringLiteral("it holds a value longer than a food database has (over %1)")
            .arg(Megabytes(Limits().valueBytes));
    case SQLITE_NOMEM: {
        const QString reason =
            QStringLiteral("reading it takes more memory than a food database needs (over %1)")
                .arg(Megabytes(Limits().heapBytes));
        // SQLite ends the read transaction: a later statement would read another state. Work
        // aside runs before the action has read anything; its reading begins anew after it.
        if (!aside_)
            connection_->stopped = reason;
        return reason;
    }
    default:
        break;
    }
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

std::optional<RecordSet> SqliteDatabase::SQLSelect(const char* sql,
                                                   const QStringList& boundValues) {
    return Select({sql, boundValues, std::nullopt, 0, std::nullopt, {}});
}

std::optional<RecordSet> SqliteDatabase::SQLSelectAside(const char* sql,
                                                        std::chrono::milliseconds time,
                                                        qint64 resultBytes) {
    return Select({sql, {}, time, resultBytes, std::nullopt, {}});
}

std::optional<RecordSet> SqliteDatabase::Select(Statement statement) {
    if (!connection_)
        return Fail(QStringLiteral("not connected"));
    if (!connection_->stopped.isEmpty())
        return Fail(connection_->stopped);
    const QString firstFailure = firstFailure_;
    const bool firstFailureIsLock = firstFailureIsLock_;
    statement.result = RunStatement(statement);
    statement.failure = error_;
    if (connection_->changedWhileRead && !readingAgain_) {
        if (!ReadAgain(statement))
            return std::nullopt;
        // Read again from one state, as if the file had not changed.
        firstFailure_ = firstFailure;
        firstFailureIsLock_ = firstFailureIsLock;
        if (!statement.result)
            return Fail(statement.failure);
        error_.clear();
        return statement.result;
    }
    if (connection_->unchangingFile >= 0)
        connection_->played.append(statement);
    return statement.result;
}

std::optional<RecordSet> SqliteDatabase::RunStatement(const Statement& statement) {
    const auto now = std::chrono::steady_clock::now();
    if (!statement.asideTime) {
        connection_->statementDeadline = now + Limits().statementTime;
        return Run(statement.sql.constData(), statement.boundValues, connection_->resultBytes,
                   Limits().resultBytes);
    }
    aside_ = std::min(*statement.asideTime, Limits().statementTime);
    connection_->statementDeadline = now + *aside_;
    qint64 used = 0;
    std::optional<RecordSet> result = Run(statement.sql.constData(), {}, used,
                                          std::min(statement.asideBytes, Limits().resultBytes));
    aside_.reset();
    sqlite3* handle = connection_->handle;
    if (!result && sqlite3_get_autocommit(handle) &&
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        connection_->stopped = error_;
    return result;
}

std::optional<RecordSet> SqliteDatabase::SQLSelectAhead(const char* sql,
                                                        const QStringList& boundValues) {
    ahead_ = true;
    std::optional<RecordSet> result = SQLSelect(sql, boundValues);
    ahead_ = false;
    return result;
}

std::optional<RecordSet> SqliteDatabase::Fail(const QString& message) {
    error_ = message;
    if (firstFailure_.isEmpty() && !ahead_) {
        firstFailure_ = message;
        firstFailureIsLock_ = locked_;
    }
    locked_ = false;
    return std::nullopt;
}

} // namespace nx
