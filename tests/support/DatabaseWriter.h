#pragma once

#include <QFile>
#include <QString>

#include "platform/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace nx::test {

// Another connection holding an exclusive lock on the food database with a change not yet
// committed, as a program writing to it would; released by release() or on destruction. It
// holds the lock for longer than the program waits for one, which while it holds it is made
// short, so that a test of many handlers doesn't wait the full time at each.
class DatabaseWriter {
  public:
    DatabaseWriter() = default;
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;
    ~DatabaseWriter() { release(); }

    bool lock(const QString& path, const char* change) {
        release();
        savedWait_ =
            std::exchange(nx::SqliteDatabase::Limits().busyWait, std::chrono::milliseconds(50));
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            return false;
        return sqlite3_exec(db_, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK &&
               sqlite3_exec(db_, change, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void release() {
        if (db_) {
            sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
        if (savedWait_)
            nx::SqliteDatabase::Limits().busyWait = *std::exchange(savedWait_, std::nullopt);
    }

  private:
    sqlite3* db_ = nullptr;
    std::optional<std::chrono::milliseconds> savedWait_;
};

// Runs `sql` in another process that opens the database, commits and closes it, as the sqlite3
// shell run once per change does; true when it committed.
inline bool WriteOnce(const QString& path, const char* sql) {
    const QByteArray name = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        const bool done =
            sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        ::_exit(sqlite3_close(db) == SQLITE_OK && done ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace nx::test
