#include "fooddb/DatabaseAction.h"

#include "fooddb/FoodDatabase.h"

#include <utility>

namespace nx {

namespace {

struct Reading {
    int depth = 0;
    std::optional<SqliteDatabase> connection; // opened by the first handler that asks
    bool openFailed = false;
};

Reading& ActionReading() {
    static Reading reading;
    return reading;
}

std::function<bool(SqliteDatabase&)>& WaitingWork() {
    static std::function<bool(SqliteDatabase&)> work;
    return work;
}

std::optional<SqliteDatabase> Connect() {
    SqliteDatabase db;
    if (!db.Connect(FoodDatabasePath()))
        return std::nullopt;
    return db;
}

// Taken while it runs, since it may open the database again; kept until it is done.
void RunWaitingWork(const SqliteDatabase& db) {
    if (std::function<bool(SqliteDatabase&)> work = std::exchange(WaitingWork(), {})) {
        SqliteDatabase shared = db.Share();
        if (!work(shared) && !WaitingWork())
            WaitingWork() = std::move(work);
    }
}

} // namespace

DatabaseAction::DatabaseAction(ReportOnce which) : report_(which) {
    ++ActionReading().depth;
}

DatabaseAction::~DatabaseAction() {
    Reading& reading = ActionReading();
    if (--reading.depth == 0) {
        reading.connection.reset();
        reading.openFailed = false;
    }
}

std::optional<SqliteDatabase> OpenFoodDatabase() {
    Reading& reading = ActionReading();
    if (reading.depth == 0) {
        std::optional<SqliteDatabase> db = Connect();
        if (db)
            RunWaitingWork(*db);
        return db;
    }
    // A file that didn't open, or a lock waited for in vain, is not tried again by the action.
    if (reading.openFailed)
        return std::nullopt;
    if (!reading.connection) {
        reading.connection = Connect();
        reading.openFailed = !reading.connection;
        if (!reading.connection)
            return std::nullopt;
        RunWaitingWork(*reading.connection);
    }
    return reading.connection->Share();
}

void WhenFoodDatabaseOpens(std::function<bool(SqliteDatabase&)> work) {
    WaitingWork() = std::move(work);
}

} // namespace nx
