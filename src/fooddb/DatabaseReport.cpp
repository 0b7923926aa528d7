#include "fooddb/DatabaseReport.h"

#include "fooddb/DatabaseAction.h"
#include "platform/window/Modal.h"

#include <QVector>

#include <utility>

namespace nx {

namespace {

struct Told {
    QString message;
    WithBeep beep;
};

struct ActionState {
    int depth = 0;
    ReportOnce which = ReportOnce::EveryFailure;
    bool told = false;
    QVector<Told> waiting; // told when the action is over
};

ActionState& Action() {
    static ActionState state;
    return state;
}

void Tell(const Told& told) {
    if (told.beep == WithBeep::Yes)
        Beep();
    MsgBox(told.message);
}

enum class Failure { NotOpened, NotRead };

void Report(const QString& message, WithBeep beep, Failure failure) {
    ActionState& action = Action();
    if (action.depth == 0) {
        Tell({message, beep});
        return;
    }
    if (failure == Failure::NotRead || action.which == ReportOnce::EveryFailure) {
        if (action.told)
            return;
        action.told = true;
    }
    action.waiting.append({message, beep});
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
    ActionState& action = Action();
    if (--action.depth == 0)
        for (const Told& told : std::exchange(action.waiting, {}))
            Tell(told);
}

QString DatabaseNotReadText(const QString& reason) {
    const QString line = QString::fromLatin1(DatabaseNotReadMessage);
    return reason.isEmpty() ? line : QStringLiteral("%1\n\n%2").arg(line, reason);
}

void ReportDatabaseNotOpened(WithBeep beep) {
    Report(QString::fromLatin1(DatabaseNotOpenedMessage), beep, Failure::NotOpened);
}

void ReportDatabaseNotRead(const SqliteDatabase& db, WithBeep beep) {
    // A lock taken after the database opened, held longer than the wait, is told as one held
    // when it opens.
    if (db.FirstFailureIsLock()) {
        ReportDatabaseNotOpened(beep);
        return;
    }
    Report(DatabaseNotReadText(db.FirstFailure()), beep, Failure::NotRead);
}

std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep) {
    std::optional<SqliteDatabase> db = OpenFoodDatabase();
    if (!db)
        ReportDatabaseNotOpened(beep);
    return db;
}

} // namespace nx
