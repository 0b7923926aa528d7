#pragma once

#include "fooddb/FoodLookup.h"
#include "platform/lists/ListModel.h"

#include <QStringList>
#include <QVector>

#include <functional>

// The rows of the "Nutrient Data" table, worked out from the diet's rows without widgets.
namespace nx {

// Columns 0 to 5 hold amount, unit, code letters, code number, name and weight; the nutrient
// columns follow in display order.
inline constexpr int NutrientDataFirstNutrientColumn = 6;
inline constexpr char NutrientDataPattern[] = "######.###";

// The facts of one food by its key (FoodLookup::find); a reference stays valid for the build.
using FindFood = std::function<const FoodFacts&(const QString& foodCode)>;

// One table row per diet row, in diet order. A food row shows its weight and the amount of
// every nutrient ("-" without a value); a marker row shows the exact totals of the meal ("$")
// or day ("#") that it ends, every column up to columnCount - 1. Foods are looked up by the key
// every other view uses, so every food the browser lists is found here too; the code cells
// show the table's own form of the code. Nutrients that would lie beyond the last column are
// left out.
QVector<ListModel::Row> NutrientDataRows(const QVector<ListModel::Row>& dietRows,
                                         const QStringList& nutrientTags, int columnCount,
                                         const FindFood& findFood);

} // namespace nx
