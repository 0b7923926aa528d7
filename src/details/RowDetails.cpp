#include "details/RowDetails.h"

#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

#include <algorithm>
#include <cmath>

namespace nx {
namespace {

const QString& cellOf(const ListModel::Row& row, int column) {
    static const QString empty;
    return column < row.size() ? row[column] : empty;
}

} // namespace

DietRowKind KindOfDietRow(const ListModel::Row& row) {
    const QString& symbol = cellOf(row, 2);
    if (TextEquals(symbol, QStringLiteral("$")))
        return DietRowKind::MealMarker;
    if (TextEquals(symbol, QStringLiteral("#")))
        return DietRowKind::DayMarker;
    return DietRowKind::Food;
}

DietItem DietItemOf(const ListModel::Row& row) {
    return {FoodCode(cellOf(row, 2), cellOf(row, 3)), AmountFromText(cellOf(row, 0)),
            cellOf(row, 1)};
}

QString AmountShown(const QString& amountCell) {
    const double amount = AmountFromText(amountCell);
    return std::isfinite(amount) ? Str(amount) : amountCell;
}

QVector<int> RowsOfTotal(const QVector<ListModel::Row>& diet, int marker) {
    QVector<int> rows;
    if (marker < 0 || marker >= diet.size())
        return rows;
    const DietRowKind closes = KindOfDietRow(diet[marker]);
    if (closes == DietRowKind::Food)
        return rows;
    for (int k = marker - 1; k >= 0; --k) {
        const DietRowKind kind = KindOfDietRow(diet[k]);
        if (kind == DietRowKind::Food)
            rows << k;
        else if (closes == DietRowKind::MealMarker || kind == DietRowKind::DayMarker)
            break;
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

NutrientColumn::NutrientColumn(const RecordSet& sequence) {
    const int tag = sequence.ColumnIndex(QStringLiteral("Tag"));
    const int decPlaces = sequence.ColumnIndex(QStringLiteral("DecPlaces"));
    for (int r = 0; r < sequence.RecordCount(); ++r) {
        tags_ << sequence.Value(r, tag);
        patterns_ << DisplayPattern(sequence.Value(r, decPlaces));
    }
    totals_.resize(tags_.size());
}

void NutrientColumn::add(const FoodFacts& food, double portionFactor) {
    for (int n = 0; n < tags_.size(); ++n)
        if (const QString* value = food.value(tags_[n]))
            totals_[n].add(NutrientContribution(*value, portionFactor));
}

QStringList NutrientColumn::texts(const QString& none) const {
    QStringList out;
    out.reserve(tags_.size());
    for (int n = 0; n < tags_.size(); ++n)
        out << totals_[n].textOr(patterns_[n], none);
    return out;
}

std::optional<ItemView> ItemDetails(FoodLookup& lookup, const DietItem& item) {
    const FoodFacts& food = lookup.find(item.foodCode);
    const std::optional<RecordSet>& sequence = lookup.nutrientSequence();
    if (food.anyFailed() || !sequence)
        return std::nullopt;

    ItemView view;
    view.codeLetter = food.nameField(QStringLiteral("CodeLetter"));
    view.codeNumber = food.nameField(QStringLiteral("CodeNumber"));
    view.foodName = food.nameField(QStringLiteral("FoodName"));
    view.densityText =
        food.measures->Value(0, food.measures->ColumnIndex(QStringLiteral("Density")));

    view.column << StrFigure(WeightInGrams(item.amount, item.unit, food.density));
    NutrientColumn nutrients(*sequence);
    nutrients.add(food, PortionFactor(item.amount, item.unit, food.density));
    view.column << nutrients.texts(QStringLiteral("-"));
    return view;
}

std::optional<QStringList> MarkerTotals(FoodLookup& lookup, const QVector<ListModel::Row>& diet,
                                        int marker) {
    const QVector<int> rows = RowsOfTotal(diet, marker);
    QStringList column{BlankCell};
    if (rows.isEmpty())
        return column; // nothing to add: no statement needs to run

    const std::optional<RecordSet>& sequence = lookup.nutrientSequence();
    if (!sequence)
        return std::nullopt;
    // The foods of the meal or day in one go: one pass over a table without an index.
    QStringList codes;
    for (int k : rows)
        codes << DietItemOf(diet[k]).foodCode;
    lookup.prefetch(codes);
    NutrientColumn totals(*sequence);
    for (int k : rows) {
        const DietItem item = DietItemOf(diet[k]);
        const FoodFacts& food = lookup.find(item.foodCode);
        // A total is never shown with part of its foods missing.
        if (!food.measures || !food.values)
            return std::nullopt;
        totals.add(food, PortionFactor(item.amount, item.unit, food.density));
    }
    column << totals.texts(BlankCell);
    return column;
}

} // namespace nx
