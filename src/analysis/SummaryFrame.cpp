#include "analysis/SummaryFrame.h"

#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodRules.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"

#include <unordered_map>

namespace nx {
namespace {

constexpr int NameColumnWidth = 150;
constexpr int UnitColumnWidth = 40;
constexpr int ValueColumnWidth = 150;
constexpr int ListedWidths = 39;
constexpr int DecimalOffset = -30;

// "150,40,150,...": the name, the unit and 37 value columns.
QString SummaryColumnWidths() {
    QStringList widths{QString::number(NameColumnWidth), QString::number(UnitColumnWidth)};
    while (widths.size() < ListedWidths)
        widths << QString::number(ValueColumnWidth);
    return widths.join(u',');
}

bool AddNutrientRows(SummaryTable& table, FoodLookup& lookup) {
    const std::optional<RecordSet>& sequence = lookup.nutrientSequence();
    if (!sequence)
        return false;
    const int name = sequence->ColumnIndex(QStringLiteral("NutrientName"));
    const int unit = sequence->ColumnIndex(QStringLiteral("Unit"));
    const int tag = sequence->ColumnIndex(QStringLiteral("Tag"));
    const int decPlaces = sequence->ColumnIndex(QStringLiteral("DecPlaces"));
    for (int r = 0; r < sequence->RecordCount(); ++r) {
        const QString places = sequence->Value(r, decPlaces);
        table.addNutrient({sequence->Value(r, name), sequence->Value(r, unit),
                           sequence->Value(r, tag), places, DisplayPattern(places)});
    }
    return true;
}

// The nutrients a food has a value for, as table rows and values per 100 g; worked out once
// per food, since a long diet holds the same foods many times.
struct FoodNutrients {
    QVector<int> rows;
    QVector<double> per100g;
};

class FoodNutrientCache {
  public:
    explicit FoodNutrientCache(const SummaryTable& table) : table_(table) {}

    const FoodNutrients& of(const FoodFacts& food) {
        auto [it, added] = cache_.try_emplace(&food);
        if (added) {
            for (int k = 0; k < table_.rowCount(); ++k) {
                if (const QString* value = food.value(table_.nutrient(k).tag)) {
                    it->second.rows << k;
                    // The contribution of 100 g: the value itself, read as every view reads it.
                    it->second.per100g << NutrientContribution(*value, 1.0);
                }
            }
        }
        return it->second;
    }

  private:
    const SummaryTable& table_;
    std::unordered_map<const FoodFacts*, FoodNutrients> cache_;
};

// Adds one food row's contributions into its target column, as running totals.
void AddItemContributions(SummaryTable& table, const FoodNutrients& nutrients, double factor,
                          const SummaryTarget& target) {
    for (qsizetype i = 0; i < nutrients.rows.size(); ++i) {
        const int k = nutrients.rows[i];
        if (target.decPlacesColumn >= SummaryFirstValueColumn)
            table.setText(k, target.decPlacesColumn, table.nutrient(k).decPlaces);
        table.add(k, target.column, nutrients.per100g[i] * factor);
    }
}

bool IsMealMarker(const QString& codeLetters) {
    return TextEquals(codeLetters, QString::fromLatin1(MealMarkerSymbol));
}
bool IsDayMarker(const QString& codeLetters) {
    return TextEquals(codeLetters, QString::fromLatin1(DayMarkerSymbol));
}
bool IsMarkerSymbol(const QString& codeLetters) {
    return IsMealMarker(codeLetters) || IsDayMarker(codeLetters);
}

// The walk over the diet from the top; false when a statement failed.
bool WalkDiet(SummaryAnalysis& analysis, SummaryTable& table, const QVector<ListModel::Row>& diet,
              FoodLookup& lookup, SqliteDatabase& db) {
    FoodNutrientCache nutrients(table);
    for (const ListModel::Row& row : diet) {
        const QString codeLetters = DietCell(row, 2);
        if (IsMealMarker(codeLetters)) {
            analysis.mealMarker(table, row);
        } else if (IsDayMarker(codeLetters)) {
            analysis.dayMarker(table, row);
        } else {
            const FoodFacts& food = lookup.find(FoodCode(codeLetters, DietCell(row, 3)));
            // The food's FoodNames rows are only read by an analysis that needs them.
            if (!food.measures || !food.values)
                return false;
            const std::optional<SummaryTarget> target = analysis.target(food, db);
            if (!target)
                return false;
            if (target->column < SummaryFirstValueColumn)
                continue;
            const double factor =
                PortionFactor(AmountFromText(DietCell(row, 0)), DietCell(row, 1), food.density);
            AddItemContributions(table, nutrients.of(food), factor, *target);
        }
    }
    return true;
}

QStringList FoodCodesOf(const QVector<ListModel::Row>& diet) {
    QStringList codes;
    for (const ListModel::Row& row : diet) {
        const QString codeLetters = DietCell(row, 2);
        if (!IsMarkerSymbol(codeLetters))
            codes << FoodCode(codeLetters, DietCell(row, 3));
    }
    return codes;
}

bool BuildFromDatabase(SummaryAnalysis& analysis, SummaryTable& table,
                       const QVector<ListModel::Row>& diet, SqliteDatabase& db) {
    if (analysis.layoutReadsDatabase()) {
        if (!analysis.layout(table, diet, &db))
            return false;
        table.setWidthsSet(true);
    }
    FoodLookup lookup(db);
    lookup.prefetch(FoodCodesOf(diet));
    return AddNutrientRows(table, lookup) && WalkDiet(analysis, table, diet, lookup, db);
}

void FillList(ListBox& list, const SummaryTable& table) {
    // The table is the whole layout of Summary: a column it doesn't align shows the list's
    // default, whatever an earlier analysis set there.
    for (int column = 0; column < qMax(list.ColumnCount(), table.columnCount()); ++column) {
        list.SetColumnAlignment(column, ColumnAlign::Left);
        list.SetColumnAlignmentOffset(column, 0);
    }
    list.SetRows(table.listRows());
    list.SetColumnCount(table.columnCount());
    list.SetHasHeading(true);
    for (auto it = table.headings().cbegin(); it != table.headings().cend(); ++it)
        list.SetHeading(it.key(), it.value());
    for (int column : table.decimalColumns()) {
        list.SetColumnAlignment(column, ColumnAlign::Decimal);
        list.SetColumnAlignmentOffset(column, DecimalOffset);
    }
    if (table.widthsSet()) {
        list.SetColumnWidths(SummaryColumnWidths());
        // Columns past the listed widths look like the listed value columns.
        for (int column = ListedWidths; column < table.columnCount(); ++column)
            list.SetColumnWidth(column, list.Scaled(ValueColumnWidth));
    }
}

int quietSummaries = 0;

} // namespace

SummariesWithoutDatabase::SummariesWithoutDatabase() {
    ++quietSummaries;
}

SummariesWithoutDatabase::~SummariesWithoutDatabase() {
    --quietSummaries;
}

QString DietCell(const ListModel::Row& row, int column) {
    return column >= 0 && column < row.size() ? row[column] : QString();
}

SummaryTable BuildSummary(SummaryAnalysis& analysis, const QVector<ListModel::Row>& diet) {
    SummaryTable table;
    table.setHeading(0, QString::fromLatin1(SummaryNutrientHeading));
    table.setHeading(1, QString::fromLatin1(SummaryUnitHeading));
    analysis.initialColumns(table);
    if (!analysis.layoutReadsDatabase()) {
        analysis.layout(table, diet, nullptr);
        table.setWidthsSet(true);
    }
    // A failure leaves the layout made before the database was read, without rows.
    const SummaryTable laidOut = table;
    if (quietSummaries > 0) {
        analysis.finalPass(table);
        return table;
    }
    bool built = false;
    const DatabaseAction action;
    std::optional<SqliteDatabase> db = OpenFoodDatabase();
    if (db) {
        built = BuildFromDatabase(analysis, table, diet, *db);
        db->Close();
    }
    if (!built) {
        if (db)
            ReportDatabaseNotRead(*db, WithBeep::No);
        else
            ReportDatabaseNotOpened(WithBeep::No);
        table = laidOut;
    }
    analysis.finalPass(table);
    return table;
}

void RunSummaryAnalysis(Nutrofex& window, SummaryAnalysis& analysis) {
    const SummaryTable table = BuildSummary(analysis, window.DietList->model().rows());
    FillList(*window.Summary, table);
    window.Summary->setVisible(true);
    window.Analysis->setVisible(false);
}

} // namespace nx
