#pragma once

#include "platform/files/FileStamp.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QString>

#include <chrono>

struct sqlite3;

// The inside of a SqliteDatabase, shared by the files that make it up: the connection its
// handles share and the statements run on it. For those files alone.
namespace nx {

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
    ~Connection();

    // Stops a statement on this connection once the clock passes statementDeadline.
    void WatchStatementTime();
};

inline QString Megabytes(qint64 bytes) {
    return QString::number(double(bytes) / double(1 << 20), 'g', 3) + QStringLiteral(" MB");
}

} // namespace nx
