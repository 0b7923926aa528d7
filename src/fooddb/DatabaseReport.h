#pragma once

#include "platform/SqliteDatabase.h"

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
// reason for the first statement that failed on it rather than pointing at the file.
void ReportDatabaseNotRead(const SqliteDatabase& db, WithBeep beep);

// Opens the food database; on failure reports it and gives none.
std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep);

} // namespace nx
