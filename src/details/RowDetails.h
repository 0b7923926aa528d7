#pragma once

#include "fooddb/FoodLookup.h"
#include "fooddb/RunningTotal.h"
#include "platform/lists/ListModel.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What the details panel shows for a selected diet row, worked out before anything is written:
// the item view of a food row and the totals of the meal or day a marker row closes.
namespace nx {

enum class DietRowKind { Food, MealMarker, DayMarker };

// A diet row's kind, told by its cell 2 alone: "$" closes a meal, "#" a day, anything else is food.
DietRowKind KindOfDietRow(const ListModel::Row& row);

// A food row as the arithmetic reads it: the key from cells 2 and 3, the amount read from cell 0
// (AmountFromText) and the unit as stored in cell 1.
struct DietItem {
    QString foodCode;
    double amount = 0.0;
    QString unit;
};
DietItem DietItemOf(const ListModel::Row& row);

// The text the amount field shows for a row's amount cell: the number as Str writes it ("0080"
// shows 80), or the cell as written when its amount is beyond a number's range ("1e400", "inf"),
// which no number's text can stand for and which Update then keeps.
QString AmountShown(const QString& amountCell);

// The food rows a marker's total adds, in diet order: those after the previous marker of either
// kind for a meal marker, after the previous day marker for a day marker (meal markers stepped
// over), or from the top of the diet. Empty for a food row. Every view adds a total's foods in
// this order, since with figures near a double's range the order of addition changes the sum.
QVector<int> RowsOfTotal(const QVector<ListModel::Row>& diet, int marker);

// One value per nutrient of the sequence, each an exact sum of contributions that is rounded
// only when shown with the nutrient's display pattern.
class NutrientColumn {
  public:
    explicit NutrientColumn(const RecordSet& sequence);

    int size() const { return int(tags_.size()); }
    // Adds the food's value of every nutrient it has, scaled by the portion factor.
    void add(const FoodFacts& food, double portionFactor);
    // The shown texts in sequence order; `none` where nothing was added.
    QStringList texts(const QString& none) const;

  private:
    QStringList tags_;
    QStringList patterns_;
    QVector<RunningTotal> totals_;
};

// The item view of a food row: the four label texts and column 1 from the weight row down
// ("-" for a nutrient the food has no value for).
struct ItemView {
    QString codeLetter;
    QString codeNumber;
    QString foodName;
    QString densityText; // as stored, not the number used
    QStringList column;
};
// None when a statement failed on the database.
std::optional<ItemView> ItemDetails(FoodLookup& lookup, const DietItem& item);

// Column 1 while a marker is selected: the weight row blank, then every nutrient's total, blank
// where no food of the stretch has a value. None when a statement failed on the database.
std::optional<QStringList> MarkerTotals(FoodLookup& lookup, const QVector<ListModel::Row>& diet,
                                        int marker);

// The blank a total shows where there is nothing to show.
inline const QString BlankCell = QStringLiteral(" ");

} // namespace nx
