#include "analysis/NutrientDataTable.h"

#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace nx {
namespace {

constexpr int WeightColumn = 5;

// Exact sums of a meal or a day: index 0 the weight, index c - 5 the amount of column c.
class Totals {
  public:
    explicit Totals(int columnCount) : sums_(std::max(1, columnCount - WeightColumn), 0.0) {}

    void add(int index, double value) { sums_[index] += value; }

    // Writes the totals into a marker row and starts them again from zero.
    void writeOutAndClear(ListModel::Row& row, const QString& pattern, const QString& zero) {
        row[WeightColumn] = StrFigure(sums_[0]);
        for (int index = 1; index < int(sums_.size()); ++index)
            row[WeightColumn + index] =
                sums_[index] == 0.0 ? zero : FormatFigure(sums_[index], pattern);
        std::fill(sums_.begin(), sums_.end(), 0.0);
    }

  private:
    std::vector<double> sums_;
};

QString CellOf(const ListModel::Row& row, int column) {
    return row.value(column);
}

// A food's value per 100 g for each nutrient column, read from its texts once per build; a
// contribution is this value times the portion factor.
struct NutrientValue {
    double per100g = 0.0;
    bool present = false;
};
using FoodValues = std::vector<NutrientValue>;

FoodValues ValuesInColumnOrder(const FoodFacts& food, const QStringList& tags, int count) {
    FoodValues values(count);
    for (int j = 0; j < count; ++j)
        if (const QString* text = food.value(tags[j]))
            values[j] = {StoredNumber(*text), true};
    return values;
}

} // namespace

QVector<ListModel::Row> NutrientDataRows(const QVector<ListModel::Row>& dietRows,
                                         const QStringList& nutrientTags, int columnCount,
                                         const FindFood& findFood) {
    const QString pattern = QString::fromLatin1(NutrientDataPattern);
    const QString zero = Format(0.0, pattern);
    const QString noValue = QStringLiteral("-");
    std::unordered_map<const FoodFacts*, FoodValues> valuesOfFood;
    const int nutrientColumns = std::clamp(
        int(nutrientTags.size()), 0, std::max(0, columnCount - NutrientDataFirstNutrientColumn));
    Totals mealTotals(columnCount);
    Totals dayTotals(columnCount);

    QVector<ListModel::Row> rows;
    rows.reserve(dietRows.size());
    for (const ListModel::Row& dietRow : dietRows) {
        const QString letters = CellOf(dietRow, 2);
        const QString number = CellOf(dietRow, 3);
        const NutrientDataCode shown = NutrientDataViewCode(letters, number);

        const bool mealMarker = TextEquals(shown.codeLetters, QStringLiteral("$"));
        const bool dayMarker = !mealMarker && TextEquals(shown.codeLetters, QStringLiteral("#"));
        ListModel::Row row(mealMarker || dayMarker
                               ? std::max(columnCount, WeightColumn + 1)
                               : NutrientDataFirstNutrientColumn + nutrientColumns);
        row[0] = CellOf(dietRow, 0);
        row[1] = CellOf(dietRow, 1);
        row[2] = shown.codeLetters;
        row[3] = shown.codeNumber;
        row[4] = CellOf(dietRow, 4);

        if (mealMarker) {
            mealTotals.writeOutAndClear(row, pattern, zero);
        } else if (dayMarker) {
            dayTotals.writeOutAndClear(row, pattern, zero);
        } else {
            // The key every other view uses: the table's own form names no food for two code
            // letters or a one-digit numeric code letter.
            const FoodFacts& food = findFood(FoodCode(letters, number));
            const double amount = AmountFromText(row[0]);
            const QString& unit = row[1];
            const double weight = WeightInGrams(amount, unit, food.density);
            const double factor = PortionFactor(amount, unit, food.density);
            row[WeightColumn] = StrFigure(weight);
            mealTotals.add(0, weight);
            dayTotals.add(0, weight);
            auto known = valuesOfFood.find(&food);
            if (known == valuesOfFood.end())
                known =
                    valuesOfFood
                        .emplace(&food, ValuesInColumnOrder(food, nutrientTags, nutrientColumns))
                        .first;
            const FoodValues& values = known->second;
            for (int j = 0; j < nutrientColumns; ++j) {
                const int column = NutrientDataFirstNutrientColumn + j;
                if (!values[j].present) {
                    row[column] = noValue;
                    continue;
                }
                const double contribution = values[j].per100g * factor;
                row[column] = FormatFigure(contribution, pattern);
                mealTotals.add(column - WeightColumn, contribution);
                dayTotals.add(column - WeightColumn, contribution);
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace nx
