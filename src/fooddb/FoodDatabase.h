#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Where the food database lives and the statements run on it (DatabaseAction.h connects).
// Every statement binds its values as parameters; none is built from user text.
namespace nx {

// <application-data folder>/Nutrofex2/FoodComp.sqlite, worked out anew on every call.
QString FoodDatabasePath();

// Whether a result of `SELECT *` on one of the five tables has every column the program reads
// from that table; a table without one of them can't be read.
bool HasColumnsRead(const char* table, const RecordSet& rows);

// The nutrients that exist for the system, in display order.
std::optional<RecordSet> SelectNutrientSequence(SqliteDatabase& db);

// The order of the rows of one food in FoodNames, CSM and Nutrients; the first row counts.
inline constexpr char RowOrder[] = "rowid";

// FoodNames, CSM and Nutrients rows of one food, in RowOrder (for a table without rowids, in the
// database's order).
std::optional<RecordSet> SelectFood(SqliteDatabase& db, const QString& foodCode);
std::optional<RecordSet> SelectMeasures(SqliteDatabase& db, const QString& foodCode);
std::optional<RecordSet> SelectValues(SqliteDatabase& db, const QString& foodCode);

// Every category in the database's order, every category by code, and one category.
std::optional<RecordSet> SelectCategories(SqliteDatabase& db);
std::optional<RecordSet> SelectCategoriesByCode(SqliteDatabase& db);
// Every category, read aside from the action's own statements in their own time and memory.
std::optional<RecordSet> SelectCategoriesAside(SqliteDatabase& db, std::chrono::milliseconds time,
                                               qint64 resultBytes);
std::optional<RecordSet> SelectCategory(SqliteDatabase& db, const QString& catGroup);

// The foods whose CatGroup is LIKE the category code (the code is the whole pattern), by name.
std::optional<RecordSet> SelectFoodsOfCategory(SqliteDatabase& db, const QString& categoryCode);

// The words of a search text: cut at every blank, nothing trimmed ("a  b" gives "a", "", "b").
QStringList SearchWords(const QString& searchText);

// The foods whose FoodName is LIKE '%word%' for every word, by name. "%" and "_" typed in a
// word act as LIKE wildcards. An empty word, and an empty word list, narrow nothing: every food
// is listed, as for an empty search text. Any number of words of any length gives its result:
// the words beyond what one statement can take are matched here, as SQLite's LIKE matches.
std::optional<RecordSet> SelectFoodsByWords(SqliteDatabase& db, const QStringList& words);

// SQLite's LIKE without an escape character: "%" matches any run of characters, "_" any one
// character, and letters compare without case for A to Z only.
bool SqlLike(const QString& pattern, const QString& text);

} // namespace nx
