#pragma once

#include "fooddb/DatabaseReport.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <functional>
#include <optional>

// One user action on the food database (a click, a selection, a page turn, start-up) reads one
// state of it: every handler the action runs shares one connection and its one reading, a lock
// is waited for once, a stopped statement stops the rest, and one failure is told.
namespace nx {

// While one lives, OpenFoodDatabase gives handles on the action's one connection, opened by the
// first handler that asks; once it failed to open, the others fail at once. Scopes may nest;
// the outermost is the action, and its end ends the reading before any failure is told.
class DatabaseAction {
  public:
    explicit DatabaseAction(ReportOnce which = ReportOnce::EveryFailure);
    ~DatabaseAction();
    DatabaseAction(const DatabaseAction&) = delete;
    DatabaseAction& operator=(const DatabaseAction&) = delete;

  private:
    OneDatabaseReport report_;
};

// A read-only connection to the food database, or none when it can't be opened; inside an
// action, a handle on the action's connection. The caller shows "The database couldn't be
// opened."; nothing is created.
std::optional<SqliteDatabase> OpenFoodDatabase();

// Work that follows the database: run on the connection of every action that opens it, before
// the handler that opened it runs its statements, until it gives true. It tells its own
// failure, which is then the action's one message, and keeps to its own limits (see
// SQLSelectAside), so as not to take the action's. A later call replaces work still waiting.
void WhenFoodDatabaseOpens(std::function<bool(SqliteDatabase&)> work);

} // namespace nx
