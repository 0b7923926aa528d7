#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QString>

#include <optional>

namespace nx {

inline constexpr char DatabaseNotOpenedMessage[] = "The database couldn't be opened.";
inline constexpr char DatabaseNotReadMessage[] = "The database couldn't be read.";

// Whether the alert sound plays before the message: each handler has its own rule.
enum class WithBeep { No, Yes };

// The message for a statement that failed on an open database: the fixed line, then SQLite's
// reason after a blank line when there is one.
QString DatabaseNotReadText(const QString& reason);

// Tells the user the food database could not be opened.
void ReportDatabaseNotOpened(WithBeep beep);

// Tells the user a statement failed on the open (or since closed) connection, giving SQLite's
// reason for the first statement that failed on it rather than pointing at the file; a lock
// that failed it is told as a database that couldn't be opened.
void ReportDatabaseNotRead(const SqliteDatabase& db, WithBeep beep);

// Which reports a OneDatabaseReport lets through only once.
enum class ReportOnce { EveryFailure, ReadFailures };

// While one lives, one user action is under way that may run several handlers on the food
// database, each of which would report its failure: only the first report beeps and shows its
// message, once the action is over, so that no message waits on the user while the action
// still reads the database. Scopes may nest; the outermost decides. With ReadFailures,
// "couldn't be opened" is still told by every handler (at start-up each handler says so),
// "couldn't be read" once.
class OneDatabaseReport {
  public:
    explicit OneDatabaseReport(ReportOnce which = ReportOnce::EveryFailure);
    ~OneDatabaseReport();
    OneDatabaseReport(const OneDatabaseReport&) = delete;
    OneDatabaseReport& operator=(const OneDatabaseReport&) = delete;
};

// Opens the food database; on failure reports it and gives none.
std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep);

} // namespace nx
