#include "fooddb/FoodDatabase.h"

#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <initializer_list>

#include <string>
#include <utility>

namespace nx {

QString FoodDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Nutrofex2/FoodComp.sqlite");
}

namespace {

struct TableColumns {
    const char* table;
    std::initializer_list<const char*> columns;
};

// What every statement on a table reads; a statement may read more (CatColumn is read only by
// the category lookup of the food-group analyses, not by the category chooser).
const TableColumns ColumnsRead[] = {
    {"Categories", {"Category", "CategoryName"}},
    {"FoodNames", {"FoodCode", "CodeLetter", "CodeNumber", "FoodName", "CatGroup"}},
    {"CSM", {"FoodCode", "Density", "DeeBee", "Portion1", "Weight1", "Portion2", "Weight2"}},
    {"NutrNames", {"NutrientName", "Unit", "Tag", "DecPlaces", "NutrOrder"}},
    {"Nutrients", {"FoodCode", "Tag", "Nutrient"}},
};

// The first column the program reads from `table` (and of `more`) that the result lacks; empty
// when none.
QString MissingColumn(const char* table, const RecordSet& rows,
                      std::initializer_list<const char*> more = {}) {
    auto missing = [&](std::initializer_list<const char*> columns) {
        for (const char* column : columns)
            if (rows.ColumnIndex(QLatin1String(column)) < 0)
                return QLatin1String(table) + u'.' + QLatin1String(column);
        return QString();
    };
    for (const TableColumns& read : ColumnsRead)
        if (qstrcmp(read.table, table) == 0)
            if (const QString column = missing(read.columns); !column.isEmpty())
                return column;
    return missing(more);
}

// Runs a SELECT * on `table`. A column the program reads that isn't there fails the statement:
// read as empty texts, it would give zeros, blanks or "-" as if they were the data.
std::optional<RecordSet> WithColumnsRead(SqliteDatabase& db, const char* table,
                                         std::optional<RecordSet> rows,
                                         std::initializer_list<const char*> more = {}) {
    if (!rows)
        return rows;
    const QString missing = MissingColumn(table, *rows, more);
    if (!missing.isEmpty())
        return db.Fail(QStringLiteral("no such column: ") + missing);
    return rows;
}

std::optional<RecordSet> SelectFrom(SqliteDatabase& db, const char* table, const char* sql,
                                    const QStringList& boundValues = {},
                                    std::initializer_list<const char*> more = {}) {
    return WithColumnsRead(db, table, db.SQLSelect(sql, boundValues), more);
}

} // namespace

bool HasColumnsRead(const char* table, const RecordSet& rows) {
    return MissingColumn(table, rows).isEmpty();
}

// NutrOrder compared and sorted as a number whatever the column's type: in a column without a
// type SQLite holds '2', ' 0 ', '-3' or a blank as texts, which compare greater than any number
// and sort as texts ('10' before '2'). Empty and blank read as 0, like any text that is no number.
std::optional<RecordSet> SelectNutrientSequence(SqliteDatabase& db) {
    return SelectFrom(db, "NutrNames",
                      "SELECT * FROM NutrNames WHERE CAST(NutrOrder AS NUMERIC) > 0 "
                      "order by CAST(NutrOrder AS NUMERIC)");
}

namespace {

// The rows of one food in rowid order, so that its first row is the same row in every statement
// that reads them, however SQLite plans it (the batched lookup orders them alike). A table
// without rowids, or a view, is read in the order it gives.
std::optional<RecordSet> SelectOfFood(SqliteDatabase& db, const char* table,
                                      const QString& foodCode) {
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE FoodCode = ?";
    if (std::optional<RecordSet> rows =
            db.SQLSelectAhead((sql + " ORDER BY " + RowOrder).c_str(), {foodCode});
        rows && HasColumnsRead(table, *rows))
        return rows;
    return SelectFrom(db, table, sql.c_str(), {foodCode});
}

} // namespace

std::optional<RecordSet> SelectFood(SqliteDatabase& db, const QString& foodCode) {
    return SelectOfFood(db, "FoodNames", foodCode);
}

std::optional<RecordSet> SelectMeasures(SqliteDatabase& db, const QString& foodCode) {
    return SelectOfFood(db, "CSM", foodCode);
}

std::optional<RecordSet> SelectValues(SqliteDatabase& db, const QString& foodCode) {
    return SelectOfFood(db, "Nutrients", foodCode);
}

std::optional<RecordSet> SelectCategories(SqliteDatabase& db) {
    return SelectFrom(db, "Categories", "SELECT * FROM Categories");
}

std::optional<RecordSet> SelectCategoriesAside(SqliteDatabase& db, std::chrono::milliseconds time,
                                               qint64 resultBytes) {
    return WithColumnsRead(db, "Categories",
                           db.SQLSelectAside("SELECT * FROM Categories", time, resultBytes));
}

std::optional<RecordSet> SelectCategoriesByCode(SqliteDatabase& db) {
    return SelectFrom(db, "Categories", "SELECT * FROM Categories order by Category");
}

std::optional<RecordSet> SelectCategory(SqliteDatabase& db, const QString& catGroup) {
    return SelectFrom(db, "Categories", "SELECT * FROM Categories WHERE Category = ?", {catGroup},
                      {"CatColumn"});
}

std::optional<RecordSet> SelectFoodsOfCategory(SqliteDatabase& db, const QString& categoryCode) {
    return SelectFrom(db, "FoodNames",
                      "SELECT * FROM FoodNames WHERE CatGroup LIKE ? ORDER BY FoodName",
                      {categoryCode});
}

QStringList SearchWords(const QString& searchText) {
    return searchText.split(u' ', Qt::KeepEmptyParts);
}

namespace {

// What one statement is given: SQLite refuses a LIKE pattern over 50,000 bytes and an
// expression nested deeper than 1,000 levels, which a long chain of ANDs is.
constexpr int PatternsInStatement = 50;
constexpr qsizetype MaxStatementPatternBytes = 10000;

// Code points, so that "_" takes a character outside the BMP whole, as SQLite's does.
using CodePoints = QList<uint>;

uint FoldAscii(uint c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

bool LikeMatches(const CodePoints& pattern, const CodePoints& text) {
    // Greedy matching that goes back to the last "%" on a mismatch: linear in the common case,
    // at worst pattern length times text length.
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == uint('%')) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == uint('_') || FoldAscii(pattern[p]) == FoldAscii(text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == uint('%'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool SqlLike(const QString& pattern, const QString& text) {
    return LikeMatches(pattern.toUcs4(), text.toUcs4());
}

std::optional<RecordSet> SelectFoodsByWords(SqliteDatabase& db, const QStringList& words) {
    // A repeated pattern adds nothing to an AND, so each distinct one is bound once; this keeps
    // the statement short when a text holds many blanks.
    QStringList patterns;
    QSet<QString> seen;
    for (const QString& word : words) {
        const QString pattern = u'%' + word + u'%';
        if (!seen.contains(pattern)) {
            seen.insert(pattern);
            patterns << pattern;
        }
    }
    // The statement takes the first patterns it can; the others are matched on its rows.
    QStringList inStatement, matchedHere;
    for (const QString& pattern : patterns) {
        if (inStatement.size() < PatternsInStatement &&
            pattern.size() * 3 <= MaxStatementPatternBytes)
            inStatement << pattern;
        else
            matchedHere << pattern;
    }
    // "%%" keeps the statement's rule for a FoodName that is NULL: no pattern matches it.
    if (inStatement.isEmpty())
        inStatement << QStringLiteral("%%");

    std::string sql = "SELECT * FROM FoodNames WHERE FoodName LIKE ?";
    for (qsizetype i = 1; i < inStatement.size(); ++i)
        sql += " AND FoodName LIKE ?";
    sql += " ORDER BY FoodName";
    std::optional<RecordSet> foods = SelectFrom(db, "FoodNames", sql.c_str(), inStatement);
    if (!foods || matchedHere.isEmpty())
        return foods;

    QList<CodePoints> more;
    for (const QString& pattern : matchedHere)
        more << pattern.toUcs4();
    const int name = foods->ColumnIndex(QStringLiteral("FoodName"));
    QVector<QStringList> kept;
    for (int r = 0; r < foods->RecordCount(); ++r) {
        const CodePoints foodName = foods->Value(r, name).toUcs4();
        if (std::all_of(more.cbegin(), more.cend(), [&foodName](const CodePoints& pattern) {
                return LikeMatches(pattern, foodName);
            })) {
            QStringList row;
            for (int c = 0; c < foods->ColumnCount(); ++c)
                row << foods->Value(r, c);
            kept << row;
        }
    }
    return RecordSet(foods->ColumnNames(), std::move(kept));
}

} // namespace nx
