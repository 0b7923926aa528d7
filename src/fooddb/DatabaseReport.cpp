#include "fooddb/DatabaseReport.h"

#include "fooddb/FoodDatabase.h"
#include "platform/Modal.h"

namespace nx {

namespace {

struct ActionState {
    int depth = 0;
    ReportOnce which = ReportOnce::EveryFailure;
    bool told = false;
};

ActionState& Action() {
    static ActionState state;
    return state;
}

enum class Failure { NotOpened, NotRead };

void Report(const QString& message, WithBeep beep, Failure failure) {
    ActionState& action = Action();
    if (action.depth > 0 &&
        (failure == Failure::NotRead || action.which == ReportOnce::EveryFailure)) {
        if (action.told)
            return;
        action.told = true;
    }
    if (beep == WithBeep::Yes)
        Beep();
    MsgBox(message);
}

} // namespace

OneDatabaseReport::OneDatabaseReport(ReportOnce which) {
    ActionState& action = Action();
    if (action.depth++ == 0) {
        action.which = which;
        action.told = false;
    }
}

OneDatabaseReport::~OneDatabaseReport() {
    --Action().depth;
}

QString DatabaseNotReadText(const QString& reason) {
    const QString line = QString::fromLatin1(DatabaseNotReadMessage);
    return reason.isEmpty() ? line : QStringLiteral("%1\n\n%2").arg(line, reason);
}

void ReportDatabaseNotOpened(WithBeep beep) {
    Report(QString::fromLatin1(DatabaseNotOpenedMessage), beep, Failure::NotOpened);
}

void ReportDatabaseNotRead(const SqliteDatabase& db, WithBeep beep) {
    Report(DatabaseNotReadText(db.FirstFailure()), beep, Failure::NotRead);
}

std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep) {
    std::optional<SqliteDatabase> db = OpenFoodDatabase();
    if (!db)
        ReportDatabaseNotOpened(beep);
    return db;
}

} // namespace nx
