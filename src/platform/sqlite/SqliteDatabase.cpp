#include "platform/sqlite/SqliteDatabase.h"

#include "platform/files/FileStamp.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {

RecordSet::RecordSet(QStringList columnNames, QVector<QStringList> rows)
    : columns_(std::move(columnNames)), rows_(std::move(rows)) {}

int RecordSet::ColumnIndex(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QString& RecordSet::Value(int row, int column) const {
    static const QString empty;
    if (row < 0 || row >= rows_.size() || column < 0)
        return empty;
    const QStringList& cells = rows_[row];
    return column < cells.size() ? cells[column] : empty;
}

QString RecordSet::Field(const QString& column) const {
    return Value(current_, ColumnIndex(column));
}

namespace {

// How the files this process has open were opened, with the count of their open connections.
struct Opening {
    QByteArray target;
    int flags = 0;
    int connections = 0;
};

QHash<QByteArray, Opening>& LiveOpenings() {
    static QHash<QByteArray, Opening> openings;
    return openings;
}

} // namespace

// One statement as run, with its result.
struct SqliteDatabase::Statement {
    QByteArray sql;
    QStringList boundValues;
    std::optional<std::chrono::milliseconds> asideTime; // work aside, in its own time and memory
    qint64 asideBytes = 0;
    std::optional<RecordSet> result;
    QString failure;
};

// One open connection, shared by the handles on it. What a stopped statement or a failed wait
// leaves holds for the whole connection.
struct SqliteDatabase::Connection {
    sqlite3* handle = nullptr;
    QByteArray openedPath; // counted among this process's open connections to the file
    std::chrono::steady_clock::time_point statementDeadline;
    QString stopped;        // the reason a statement was stopped; later ones fail at once
    qint64 resultBytes = 0; // what the statements' results take in memory so far
    // A file read as unchanging (immutable): held open with a read lock on SQLite's shared
    // lock bytes, and its stamp when the reading began.
    int unchangingFile = -1;
    FileStamp unchangingStamp;
    bool changedWhileRead = false;
    // Every statement run on a file read as unchanging, with its result: should the file change
    // under the reading, they are read again from the new file.
    QVector<Statement> played;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        sqlite3_close_v2(handle);
        if (unchangingFile >= 0)
            ::close(unchangingFile);
        auto it = LiveOpenings().find(openedPath);
        if (it != LiveOpenings().end() && --it->connections <= 0)
            LiveOpenings().erase(it);
    }
};

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::Close() {
    connection_.reset();
}

SqliteDatabase SqliteDatabase::Share() const {
    SqliteDatabase other;
    other.connection_ = connection_;
    return other;
}

namespace {

// What the file at a path is, as far as opening it read-only is concerned.
enum class FileKind { Missing, NotRegular, Rollback, Wal };

// SQLite's lock bytes: the pending byte, the reserved byte and the shared range after them.
constexpr off_t LockBytesStart = 0x40000000;
constexpr off_t LockBytesLength = 2 + 510;

struct Inspection {
    FileKind kind = FileKind::Missing;
    bool writeLocked = false; // another process holds a write lock on the lock bytes
    QString reason;
};

// Looks at the file without waiting on it: a named pipe or a device is never opened by SQLite,
// whose open() of a pipe blocks until a writer comes.
Inspection Inspect(const QByteArray& path) {
    Inspection result;
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    result.kind = FileKind::NotRegular;
    result.reason = QStringLiteral("not a regular file");
    if (!S_ISREG(info.st_mode))
        return result;
    // O_NONBLOCK: should a pipe have taken the file's place since, open() still returns.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    unsigned char header[100] = {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::pread(fd, header, sizeof header, 0) : -1;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockBytesStart;
    lock.l_len = LockBytesLength;
    result.writeLocked = regular && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    if (!regular)
        return result;
    result.reason.clear();
    // Bytes 18 and 19 of the header, the write and read versions, are 2 in WAL mode.
    const bool wal = got == ssize_t(sizeof header) &&
                     std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 &&
                     header[19] == 2;
    result.kind = wal ? FileKind::Wal : FileKind::Rollback;
    return result;
}

// Size of a file beside the database; -1 when there is none.
qint64 SizeOf(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 ? qint64(info.st_size) : -1;
}

// How a WAL database can be read without creating anything beside it.
enum class WalOpening { Normal, Immutable, Refused };

WalOpening ChooseWalOpening(const QByteArray& path, bool writeLocked) {
    // A program holding the database locked for itself: SQLite reports the lock, as for any
    // database, before it looks for the log.
    if (writeLocked)
        return WalOpening::Normal;
    const qint64 log = SizeOf(path + "-wal");
    const bool sharedMemory = SizeOf(path + "-shm") >= 0;
    // Both files there: a program has the database open (or left them), and SQLite reads
    // the committed changes in the log through them, creating nothing.
    if (log >= 0 && sharedMemory)
        return WalOpening::Normal;
    // Changes in a log without its index can't be read without writing one.
    if (log > 0)
        return WalOpening::Refused;
    // No change waits in a log, so the file holds the whole database.
    return WalOpening::Immutable;
}

// Holds a WAL database read as one unchanging file: a read lock on SQLite's shared lock bytes,
// on a descriptor of its own, which a program that opens the database, commits and closes it
// needs to be free before it writes its log back into the file. The lock belongs to the open
// file, not the process, so that no other descriptor of the file closed here drops it. -1, with
// `locked` set, when a program holds the file locked for writing; a file system that gives no
// such lock leaves the file open without it.
int HoldUnchangingFile(const QByteArray& path, bool& locked) {
    locked = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockBytesStart + 2;
    lock.l_len = LockBytesLength - 2;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES)) {
        ::close(fd);
        locked = true;
        return -1;
    }
    return fd;
}

// "file:" URI of a path with every character that SQLite would read as syntax escaped.
QByteArray ImmutableUri(const QByteArray& path) {
    return "file:" + path.toPercentEncoding("/") + "?immutable=1";
}

// The file a path names once every symbolic link on the way is followed; SQLite keeps the -wal
// and -shm files beside it, not beside the link.
QByteArray ResolvedPath(const QByteArray& path) {
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    const QByteArray result(resolved);
    std::free(resolved);
    return result;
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

// How many times a reading whose file changed under it is read again from the new file.
constexpr int ReadAgainTries = 3;

QString ChangedWhileReadReason() {
    return QStringLiteral("another program wrote into the file while it was read, so it "
                          "couldn't be read steadily");
}

QString Megabytes(qint64 bytes) {
    return QString::number(double(bytes) / double(1 << 20), 'g', 3) + QStringLiteral(" MB");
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

// What a block of memory the size of `bytes` takes from the heap: the allocator's word before
// it, rounded up to its 16-byte steps.
qint64 HeapBlock(qint64 bytes) {
    return (bytes + 8 + 15) / 16 * 16;
}

// What one cell of a result takes in memory, at most: a string in the row's list and, for a
// text, its block of UTF-16 (never more units than UTF-8 bytes) behind a header.
qint64 CellCost(bool text, int utf8Bytes) {
    return qint64(sizeof(QString)) + (text ? HeapBlock(24 + 2 * (qint64(utf8Bytes) + 1)) : 0);
}

// What one row takes beside its cells: its list's block and its place in the rows, counted
// three times for the room a growing list keeps spare and its copy while it grows.
qint64 RowCost(int columns) {
    return HeapBlock(16 + qint64(sizeof(QString)) * columns) + 3 * qint64(sizeof(QStringList));
}

} // namespace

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
    bool walFiles = false;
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
    } else {
        const Attempt chosen = ChooseOpening(name, target, flags);
        if (chosen != Attempt::Opened)
            return chosen;
        walFiles = !(flags & SQLITE_OPEN_URI);
    }
    int unchangingFile = -1;
    if (flags & SQLITE_OPEN_URI) {
        bool locked = false;
        unchangingFile = HoldUnchangingFile(name, locked);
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
        if (unchangingFile >= 0)
            ::close(unchangingFile);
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
    sqlite3_progress_handler(handle, StepsBetweenClockLooks, &OnProgress,
                             &connection_->statementDeadline);
    Opening& opening = LiveOpenings()[name];
    opening.target = target;
    opening.flags = flags;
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
                                                      int& flags) {
    const Inspection file = Inspect(name);
    if (file.kind == FileKind::Missing || file.kind == FileKind::NotRegular) {
        error_ = file.reason;
        return Attempt::Failed;
    }
    // A WAL database opened as usual needs its -wal and -shm files, and creates them where it
    // can: opened immutable, SQLite reads the file alone and creates nothing, which is sound
    // only while no change waits in a log and no program holds the database.
    if (file.kind == FileKind::Wal) {
        switch (ChooseWalOpening(ResolvedPath(name), file.writeLocked)) {
        case WalOpening::Normal:
            break;
        case WalOpening::Immutable:
            target = ImmutableUri(name);
            flags |= SQLITE_OPEN_URI;
            break;
        case WalOpening::Refused:
            // A program closing the database removes the log a moment before its index.
            error_ = QStringLiteral("its write-ahead log can't be read without its -shm file");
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

bool SqliteDatabase::ReadAgain(Statement& statement) {
    for (int attempt = 0; attempt < ReadAgainTries; ++attempt) {
        SqliteDatabase fresh;
        fresh.readingAgain_ = true;
        if (!fresh.Connect(QString::fromUtf8(connection_->openedPath)))
            return false;
        bool same = true;
        for (const Statement& earlier : std::as_const(connection_->played)) {
            const std::optional<RecordSet> result = fresh.Select(earlier);
            if (fresh.connection_->changedWhileRead)
                break;
            same = bool(result) == bool(earlier.result) &&
                   (!result || result->SameRows(*earlier.result));
            if (!same)
                break;
        }
        if (!same)
            return false;
        if (fresh.connection_->changedWhileRead)
            continue;
        statement.result = fresh.Select(statement);
        statement.failure = fresh.error_;
        if (fresh.connection_->changedWhileRead)
            continue;
        Adopt(fresh);
        return true;
    }
    return false;
}

void SqliteDatabase::Adopt(SqliteDatabase& fresh) {
    Connection& mine = *connection_;
    Connection& theirs = *fresh.connection_;
    std::swap(mine.handle, theirs.handle);
    std::swap(mine.unchangingFile, theirs.unchangingFile);
    std::swap(mine.unchangingStamp, theirs.unchangingStamp);
    mine.played = theirs.played;
    mine.stopped.clear();
    mine.changedWhileRead = false;
    sqlite3_progress_handler(mine.handle, StepsBetweenClockLooks, &OnProgress,
                             &mine.statementDeadline);
}

bool SqliteDatabase::ChangedWhileRead() {
    const int file = connection_->unchangingFile;
    // Its rights or links alone (its change time) are no write.
    if (file < 0 || SameVersion(StampOfFile(file), connection_->unchangingStamp))
        return false;
    connection_->stopped = ChangedWhileReadReason();
    connection_->changedWhileRead = true;
    return true;
}

std::optional<RecordSet> SqliteDatabase::Run(const char* sql, const QStringList& boundValues,
                                             qint64& resultBytes, qint64 resultLimit) {
    sqlite3* handle = connection_->handle;
    sqlite3_stmt* statement = nullptr;
    // What a file read as unchanging gave is worth nothing once another program wrote into it:
    // a page read after the write may belong to another state than one read before it.
    auto reason = [this] { return ChangedWhileRead() ? connection_->stopped : SqliteReason(); };
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK || !statement) {
        const QString message = reason();
        sqlite3_finalize(statement);
        return Fail(message);
    }
    auto fail = [&](const QString& message) {
        sqlite3_finalize(statement);
        return Fail(ChangedWhileRead() ? connection_->stopped : message);
    };
    if (!sqlite3_stmt_readonly(statement))
        return fail(QStringLiteral("only reading statements are allowed"));
    if (sqlite3_bind_parameter_count(statement) != boundValues.size())
        return fail(QStringLiteral("wrong number of bound values"));
    for (int i = 0; i < boundValues.size(); ++i) {
        const QByteArray utf8 = boundValues[i].toUtf8();
        if (sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            return fail(reason());
    }

    const int columnCount = sqlite3_column_count(statement);
    QStringList columns;
    for (int c = 0; c < columnCount; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(statement, c));

    QVector<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        row.reserve(columnCount);
        resultBytes += RowCost(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            // NULL reads as "", a number as its text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            const int bytes = sqlite3_column_bytes(statement, c);
            resultBytes += CellCost(text && bytes > 0, bytes);
            row << (text ? QString::fromUtf8(text, bytes) : QString());
        }
        rows << row;
        // A view can give rows without end, each within the limits.
        if (resultBytes > resultLimit)
            return fail(QStringLiteral("its results take more memory than a food database's "
                                       "(over %1)")
                            .arg(Megabytes(resultLimit)));
    }
    if (rc != SQLITE_DONE)
        return fail(reason());
    sqlite3_finalize(statement);
    if (ChangedWhileRead())
        return Fail(connection_->stopped);
    error_.clear();
    return RecordSet(std::move(columns), std::move(rows));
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
