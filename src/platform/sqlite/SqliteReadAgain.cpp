// The retry when a file read as one unchanging file changes under the reading: what was read so
// far is read again from the new file, and the reading goes on there only where it gives the same.
#include "platform/sqlite/SqliteConnection.h"

#include <utility>

namespace nx {

namespace {

// How many times a reading whose file changed under it is read again from the new file.
constexpr int ReadAgainTries = 3;

QString ChangedWhileReadReason() {
    return QStringLiteral("another program wrote into the file while it was read, so it "
                          "couldn't be read steadily");
}

} // namespace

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
    mine.WatchStatementTime();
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

} // namespace nx
