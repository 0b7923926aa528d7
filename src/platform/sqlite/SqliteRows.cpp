// Running one statement and reading its rows into memory as texts, within the memory a food
// database's results may take.
#include "platform/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <utility>

namespace nx {

namespace {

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

} // namespace nx
