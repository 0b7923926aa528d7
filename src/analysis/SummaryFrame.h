#pragma once

#include "analysis/SummaryTable.h"
#include "fooddb/FoodLookup.h"
#include "platform/lists/ListModel.h"

#include <optional>

class Nutrofex;

// The frame every summary analysis runs on: lay out the table, open the food database, add one
// row per nutrient, walk the diet once from the top adding every food row into the column the
// analysis chooses, run the analysis's final pass and show the table in Summary in place of
// Analysis. An analysis is the set of hooks below.
namespace nx {

inline constexpr char MealMarkerSymbol[] = "$";
inline constexpr char DayMarkerSymbol[] = "#";

// The columns a food row adds into: its running totals go to `column`, and each matched
// nutrient's DecPlaces text to `decPlacesColumn`. A column below 2 means none.
struct SummaryTarget {
    int column = -1;
    int decPlacesColumn = -1;
};

class SummaryAnalysis {
  public:
    virtual ~SummaryAnalysis() = default;

    // Right after "Nutrient" and "Unit": the initial column count and any fixed headings.
    virtual void initialColumns(SummaryTable& table) { table.setColumnCount(2); }

    // The columns that depend on the diet (or, when layoutReadsDatabase(), on the database,
    // then `db` is open). False when a statement failed.
    virtual bool layoutReadsDatabase() const { return false; }
    virtual bool layout(SummaryTable& table, const QVector<ListModel::Row>& diet,
                        SqliteDatabase* db) {
        Q_UNUSED(table);
        Q_UNUSED(diet);
        Q_UNUSED(db);
        return true;
    }

    // A meal marker ("$") and a day marker ("#") met by the walk.
    virtual void mealMarker(SummaryTable& table, const ListModel::Row& marker) {
        Q_UNUSED(table);
        Q_UNUSED(marker);
    }
    virtual void dayMarker(SummaryTable& table, const ListModel::Row& marker) {
        Q_UNUSED(table);
        Q_UNUSED(marker);
    }

    // Where a food row adds; none when a statement failed on the database.
    virtual std::optional<SummaryTarget> target(const FoodFacts& food, SqliteDatabase& db) = 0;

    // After the walk, also after a database failure (then over a table without rows).
    virtual void finalPass(SummaryTable& table) { Q_UNUSED(table); }
};

// The text of a diet row's cell, "" for a cell the row doesn't have.
QString DietCell(const ListModel::Row& row, int column);

// Builds the table of one analysis from the diet. On a database that can't be opened, or a
// statement that fails on it, the failure is reported and the table keeps its layout without
// rows (the layout read from the database included).
SummaryTable BuildSummary(SummaryAnalysis& analysis, const QVector<ListModel::Row>& diet);

// While one lives, a summary is laid out without reading the database and without a message:
// the action that runs it has just reported that the database failed, and the summary must not
// go on showing figures of another diet.
class SummariesWithoutDatabase {
  public:
    SummariesWithoutDatabase();
    ~SummariesWithoutDatabase();
    SummariesWithoutDatabase(const SummariesWithoutDatabase&) = delete;
    SummariesWithoutDatabase& operator=(const SummariesWithoutDatabase&) = delete;
};

// Builds the analysis's table from DietList, fills Summary with it in one step, shows Summary
// and hides Analysis.
void RunSummaryAnalysis(Nutrofex& window, SummaryAnalysis& analysis);

} // namespace nx
