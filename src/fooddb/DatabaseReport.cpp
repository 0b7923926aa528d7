#include "fooddb/DatabaseReport.h"

#include "fooddb/FoodDatabase.h"
#include "platform/Modal.h"

namespace nx {

void ReportDatabaseFailure(WithBeep beep) {
    if (beep == WithBeep::Yes)
        Beep();
    MsgBox(QString::fromLatin1(DatabaseNotOpenedMessage));
}

std::optional<SqliteDatabase> OpenFoodDatabaseOrReport(WithBeep beep) {
    std::optional<SqliteDatabase> db = OpenFoodDatabase();
    if (!db)
        ReportDatabaseFailure(beep);
    return db;
}

} // namespace nx
