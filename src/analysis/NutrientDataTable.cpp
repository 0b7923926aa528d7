#include "analysis/NutrientDataTable.h"

#include "fooddb/FoodRules.h"
#include "platform/TextNumber.h"

#include <algorithm>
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
    void writeOutAndClear(ListModel::Row& row, const QString& pattern) {
        row[WeightColumn] = Str(sums_[0]);
        for (int index = 1; index < int(sums_.size()); ++index)
            row[WeightColumn + index] = Format(sums_[index], pattern);
        std::fill(sums_.begin(), sums_.end(), 0.0);
    }

  private:
    std::vector<double> sums_;
};

QString CellOf(const ListModel::Row& row, int column) {
    return row.value(column);
}

} // namespace

QVector<ListModel::Row> NutrientDataRows(const QVector<ListModel::Row>& dietRows,
                                         const QStringList& nutrientTags, int columnCount,
                                         const FindFood& findFood) {
    const QString pattern = QString::fromLatin1(NutrientDataPattern);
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
            mealTotals.writeOutAndClear(row, pattern);
        } else if (dayMarker) {
            dayTotals.writeOutAndClear(row, pattern);
        } else {
            // The key every other view uses: the table's own form names no food for two code
            // letters or a one-digit numeric code letter.
            const FoodFacts& food = findFood(FoodCode(letters, number));
            const double amount = Val(row[0]);
            const QString& unit = row[1];
            const double weight = WeightInGrams(amount, unit, food.density);
            const double factor = PortionFactor(amount, unit, food.density);
            row[WeightColumn] = Str(weight);
            mealTotals.add(0, weight);
            dayTotals.add(0, weight);
            for (int j = 0; j < nutrientColumns; ++j) {
                const int column = NutrientDataFirstNutrientColumn + j;
                const QString* value = food.value(nutrientTags[j]);
                if (!value) {
                    row[column] = QStringLiteral("-");
                    continue;
                }
                const double contribution = NutrientContribution(*value, factor);
                row[column] = Format(contribution, pattern);
                mealTotals.add(column - WeightColumn, contribution);
                dayTotals.add(column - WeightColumn, contribution);
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace nx
