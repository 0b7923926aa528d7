#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace nx::test {

// Another connection holding an exclusive lock on the food database with a change not yet
// committed, as a program writing to it would; released by release() or on destruction.
class DatabaseWriter {
  public:
    DatabaseWriter() = default;
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;
    ~DatabaseWriter() { release(); }

    bool lock(const QString& path, const char* change) {
        release();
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
    }

  private:
    sqlite3* db_ = nullptr;
};

} // namespace nx::test
