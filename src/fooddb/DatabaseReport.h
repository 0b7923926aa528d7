#pragma once

#include "platform/SqliteDatabase.h"

#include <optional>

namespace nx {

inline constexpr char DatabaseNotOpenedMessage[] = "The database couldn't be opened.";

// Whether the alert sound plays before the message: each handler has its own rule.
enum class WithBeep { No, Yes };

// Tells the user the food database failed: it could not be opened, or a statement failed on it.
void ReportDatabaseFailure(WithBeep beep);

// Opens the food database; on failure reports it and gives none.
std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep);

} // namespace nx
