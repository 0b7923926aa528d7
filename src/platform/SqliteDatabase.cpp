/*
 * Reads an SQLite file without changing it. Connect opens the file read-only and runs one schema
 * query so that a bad file fails at once. SQLSelect prepares a statement, refuses any statement
 * that writes, binds every value as text, and copies all result rows as strings into a RecordSet.
 * Each failure goes through Fail, which sets error_ and also keeps the first failure of the
 * connection, unless it happens inside SQLSelectAhead. RecordSet finds columns by name without
 * regard to case and reads fields from its current_ row.
 */
#include "platform/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace nx {

RecordSet::RecordSet(QStringList columnNames, QVector<QStringList> rows)
    : columns_(std::move(columnNames)), rows_(std::move(rows)) {}

// Linear scan; the first column whose name matches wins, and -1 means no match.
int RecordSet::ColumnIndex(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A row or column out of range gives a reference to one shared empty string rather than failing,
// so Field on an unknown column reads as "".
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

SqliteDatabase::~SqliteDatabase() {
    Close();
}

// The source is left without a handle, so its destructor closes nothing.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)),
      firstFailure_(std::move(other.firstFailure_)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        // Closes this object's own connection first, so it is not leaked when overwritten.
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
        firstFailure_ = std::move(other.firstFailure_);
    }
    return *this;
}

void SqliteDatabase::Close() {
    if (handle_) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

bool SqliteDatabase::Connect(const QString& path) {
    Close();
    firstFailure_.clear();
    // An empty name would open a private temporary database instead of failing.
    if (path.isEmpty()) {
        error_ = QStringLiteral("no database file given");
        return false;
    }
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // On failure the handle may still have been allocated and must be closed; when it is null,
        // the message comes from the result code alone.
        error_ = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        return false;
    }
    handle_ = handle;
    // SQLite reads the file lazily: read the schema now so that a file that is not a
    // database fails here rather than at the handler's first statement.
    if (!SQLSelect("SELECT count(*) FROM sqlite_master")) {
        Close();
        return false;
    }
    error_.clear();
    return true;
}

std::optional<RecordSet> SqliteDatabase::SQLSelect(const char* sql,
                                                   const QStringList& boundValues) {
    if (!handle_)
        return Fail(QStringLiteral("not connected"));
    sqlite3_stmt* statement = nullptr;
    // Text made only of whitespace or comments prepares with SQLITE_OK but yields no statement;
    // that case is treated as a failure too.
    if (sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr) != SQLITE_OK || !statement) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
        sqlite3_finalize(statement);
        return Fail(message);
    }
    auto fail = [&](const QString& message) {
        sqlite3_finalize(statement);
        return Fail(message);
    };
    // Refuses any statement that would change the database, even though the connection is already
    // read-only.
    if (!sqlite3_stmt_readonly(statement))
        return fail(QStringLiteral("only reading statements are allowed"));
    // The count must match exactly: "a = ? AND b = ?" given one value fails here without running.
    if (sqlite3_bind_parameter_count(statement) != boundValues.size())
        return fail(QStringLiteral("wrong number of bound values"));
    for (int i = 0; i < boundValues.size(); ++i) {
        const QByteArray utf8 = boundValues[i].toUtf8();
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite keep its own copy, because utf8
        // goes away at the end of each pass.
        if (sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(handle_)));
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
        for (int c = 0; c < columnCount; ++c) {
            // NULL reads as "", a number as its text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row << (text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, c)) : QString());
        }
        rows << row;
    }
    // An error part-way through the steps discards the rows gathered so far.
    if (rc != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errmsg(handle_)));
    sqlite3_finalize(statement);
    // Success clears error_ but keeps firstFailure_ for the rest of the connection.
    error_.clear();
    return RecordSet(std::move(columns), std::move(rows));
}

std::optional<RecordSet> SqliteDatabase::SQLSelectAhead(const char* sql,
                                                        const QStringList& boundValues) {
    // While ahead_ is set, a failure still sets error_ but is not recorded as the connection's
    // first failure.
    ahead_ = true;
    std::optional<RecordSet> result = SQLSelect(sql, boundValues);
    ahead_ = false;
    return result;
}

std::optional<RecordSet> SqliteDatabase::Fail(const QString& message) {
    error_ = message;
    if (firstFailure_.isEmpty() && !ahead_)
        firstFailure_ = message;
    return std::nullopt;
}

} // namespace nx
