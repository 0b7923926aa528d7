#include "fooddb/FoodDatabase.h"

#include <QStandardPaths>

#include <string>

namespace nx {

QString FoodDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Nutrofex2/FoodComp.sqlite");
}

std::optional<SqliteDatabase> OpenFoodDatabase() {
    SqliteDatabase db;
    if (!db.Connect(FoodDatabasePath()))
        return std::nullopt;
    return db;
}

std::optional<RecordSet> SelectNutrientSequence(SqliteDatabase& db) {
    return db.SQLSelect("SELECT * FROM NutrNames WHERE NutrOrder > 0 order by NutrOrder");
}

std::optional<RecordSet> SelectFood(SqliteDatabase& db, const QString& foodCode) {
    return db.SQLSelect("SELECT * FROM FoodNames WHERE FoodCode = ?", {foodCode});
}

std::optional<RecordSet> SelectMeasures(SqliteDatabase& db, const QString& foodCode) {
    return db.SQLSelect("SELECT * FROM CSM WHERE FoodCode = ?", {foodCode});
}

std::optional<RecordSet> SelectValues(SqliteDatabase& db, const QString& foodCode) {
    return db.SQLSelect("SELECT * FROM Nutrients WHERE FoodCode = ?", {foodCode});
}

std::optional<RecordSet> SelectCategories(SqliteDatabase& db) {
    return db.SQLSelect("SELECT * FROM Categories");
}

std::optional<RecordSet> SelectCategoriesByCode(SqliteDatabase& db) {
    return db.SQLSelect("SELECT * FROM Categories order by Category");
}

std::optional<RecordSet> SelectCategory(SqliteDatabase& db, const QString& catGroup) {
    return db.SQLSelect("SELECT * FROM Categories WHERE Category = ?", {catGroup});
}

std::optional<RecordSet> SelectFoodsOfCategory(SqliteDatabase& db, const QString& categoryCode) {
    return db.SQLSelect("SELECT * FROM FoodNames WHERE CatGroup LIKE ? ORDER BY FoodName",
                        {categoryCode});
}

QStringList SearchWords(const QString& searchText) {
    return searchText.split(u' ', Qt::KeepEmptyParts);
}

std::optional<RecordSet> SelectFoodsByWords(SqliteDatabase& db, const QStringList& words) {
    // A repeated pattern adds nothing to an AND, so each distinct one is bound once; this keeps
    // the statement short when a text holds many blanks.
    QStringList patterns;
    for (const QString& word : words) {
        const QString pattern = u'%' + word + u'%';
        if (!patterns.contains(pattern))
            patterns << pattern;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("%%");

    std::string sql = "SELECT * FROM FoodNames WHERE FoodName LIKE ?";
    for (qsizetype i = 1; i < patterns.size(); ++i)
        sql += " AND FoodName LIKE ?";
    sql += " ORDER BY FoodName";
    return db.SQLSelect(sql.c_str(), patterns);
}

} // namespace nx
