#include "fooddb/DatabaseReport.h"

#include "fooddb/FoodDatabase.h"
#include "platform/Modal.h"

namespace nx {

namespace {

void Report(const QString& message, WithBeep beep) {
    if (beep == WithBeep::Yes)
        Beep();
    MsgBox(message);
}

} // namespace

QString DatabaseNotReadText(const QString& reason) {
    const QString line = QString::fromLatin1(DatabaseNotReadMessage);
    return reason.isEmpty() ? line : QStringLiteral("%1\n\n%2").arg(line, reason);
}

void ReportDatabaseNotOpened(WithBeep beep) {
    Report(QString::fromLatin1(DatabaseNotOpenedMessage), beep);
}

void ReportDatabaseNotRead(const SqliteDatabase& db, WithBeep beep) {
    Report(DatabaseNotReadText(db.FirstFailure()), beep);
}

std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep) {
    std::optional<SqliteDatabase> db = OpenFoodDatabase();
    if (!db)
        ReportDatabaseNotOpened(beep);
    return db;
}

} // namespace nx
