#include "analysis/NutrientDataTable.h"

#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

#include <algorithm>
#include <unordered_map>

namespace nx {
namespace {

constexpr int WeightColumn = 5;

// Exact sums of a meal or a day: index 0 the weight, index c - 5 the amount of column c.
class Totals {
  public:
    explicit Totals(int count) : sums_(count, 0.0) {}

    void add(int index, double value) { sums_[index] += value; }

    // The sums so far, or nothing when every one is 0, and a start from zero again.
    std::vector<double> takeOut() {
        std::vector<double> taken(sums_.size(), 0.0);
        taken.swap(sums_);
        if (std::all_of(taken.begin(), taken.end(), [](double sum) { return sum == 0.0; }))
            taken.clear();
        return taken;
    }

  private:
    std::vector<double> sums_;
};

QString CellOf(const ListModel::Row& row, int column) {
    return row.value(column);
}

} // namespace

std::shared_ptr<const NutrientDataCells> NutrientDataRows(const QVector<ListModel::Row>& dietRows,
                                                          const QStringList& nutrientTags,
                                                          int columnCount,
                                                          const FindFood& findFood) {
    auto table = std::make_shared<NutrientDataCells>();
    table->diet_ = dietRows;
    table->columnCount_ = columnCount;
    table->nutrientColumns_ = std::clamp(
        int(nutrientTags.size()), 0, std::max(0, columnCount - NutrientDataFirstNutrientColumn));
    table->pattern_ = QString::fromLatin1(NutrientDataPattern);
    table->zero_ = Format(0.0, table->pattern_);
    const int nutrientColumns = table->nutrientColumns_;
    // A food's values are read from its texts once per build.
    std::unordered_map<const FoodFacts*, int> entryOfFood;
    Totals mealTotals(1 + nutrientColumns);
    Totals dayTotals(1 + nutrientColumns);

    table->rows_.reserve(dietRows.size());
    for (const ListModel::Row& dietRow : dietRows) {
        const QString letters = CellOf(dietRow, 2);
        const QString number = CellOf(dietRow, 3);
        const QString shown = NutrientDataViewCode(letters, number).codeLetters;
        NutrientDataCells::Row row;
        const bool mealMarker = TextEquals(shown, QStringLiteral("$"));
        const bool dayMarker = !mealMarker && TextEquals(shown, QStringLiteral("#"));
        if (mealMarker || dayMarker) {
            row.kind = NutrientDataCells::Kind::Marker;
            std::vector<double> totals = (mealMarker ? mealTotals : dayTotals).takeOut();
            if (!totals.empty()) {
                row.entry = int(table->totals_.size());
                table->totals_.push_back(std::move(totals));
            }
            table->rows_.push_back(row);
            continue;
        }
        // The key every other view uses: the table's own form names no food for two code
        // letters or a one-digit numeric code letter.
        const FoodFacts& food = findFood(FoodCode(letters, number));
        const double amount = AmountFromText(CellOf(dietRow, 0));
        const QString unit = CellOf(dietRow, 1);
        row.weight = WeightInGrams(amount, unit, food.density);
        row.factor = PortionFactor(amount, unit, food.density);
        mealTotals.add(0, row.weight);
        dayTotals.add(0, row.weight);
        auto known = entryOfFood.find(&food);
        if (known == entryOfFood.end()) {
            std::vector<NutrientDataCells::Value> values(nutrientColumns);
            for (int j = 0; j < nutrientColumns; ++j)
                if (const QString* text = food.value(nutrientTags[j]))
                    values[j] = {StoredNumber(*text), true};
            known = entryOfFood.emplace(&food, int(table->foods_.size())).first;
            table->foods_.push_back(std::move(values));
        }
        row.entry = known->second;
        const std::vector<NutrientDataCells::Value>& values = table->foods_[row.entry];
        for (int j = 0; j < nutrientColumns; ++j) {
            if (!values[j].present)
                continue;
            const double contribution = values[j].per100g * row.factor;
            mealTotals.add(1 + j, contribution);
            dayTotals.add(1 + j, contribution);
        }
        table->rows_.push_back(row);
    }
    return table;
}

int NutrientDataCells::cellCount(const Row& row) const {
    return row.kind == Kind::Marker ? std::max(columnCount_, WeightColumn + 1)
                                    : NutrientDataFirstNutrientColumn + nutrientColumns_;
}

// Column 5 and after: the weight and the nutrient amounts.
QString NutrientDataCells::figure(const Row& row, int column) const {
    const int j = column - NutrientDataFirstNutrientColumn;
    if (row.kind == Kind::Marker) {
        const double sum = row.entry < 0 || j >= nutrientColumns_ ? 0.0 : totals_[row.entry][1 + j];
        if (column == WeightColumn)
            return StrFigure(row.entry < 0 ? 0.0 : totals_[row.entry][0]);
        return sum == 0.0 ? zero_ : FormatFigure(sum, pattern_);
    }
    if (column == WeightColumn)
        return StrFigure(row.weight);
    const Value& value = foods_[row.entry][j];
    return value.present ? FormatFigure(value.per100g * row.factor, pattern_) : QStringLiteral("-");
}

QString NutrientDataCells::cell(int r, int column) const {
    if (r < 0 || r >= rowCount() || column < 0)
        return {};
    const Row& row = rows_[r];
    if (column >= cellCount(row))
        return {};
    const ListModel::Row& dietRow = diet_[r];
    switch (column) {
    case 2:
        return NutrientDataViewCode(CellOf(dietRow, 2), CellOf(dietRow, 3)).codeLetters;
    case 3:
        return NutrientDataViewCode(CellOf(dietRow, 2), CellOf(dietRow, 3)).codeNumber;
    case 0:
    case 1:
    case 4:
        return CellOf(dietRow, column);
    default:
        return figure(row, column);
    }
}

QVector<QString> NutrientDataCells::row(int r) const {
    QVector<QString> cells;
    if (r < 0 || r >= rowCount())
        return cells;
    const int count = cellCount(rows_[r]);
    cells.reserve(count);
    for (int column = 0; column < count; ++column)
        cells.append(cell(r, column));
    return cells;
}

} // namespace nx
