#pragma once

#include "fooddb/FoodLookup.h"
#include "platform/lists/ListModel.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// The "Nutrient Data" table, worked out from the diet's rows without widgets.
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
//
// A table of a long diet would hold hundreds of texts a row; this one keeps what a row needs
// (a food row its weight, its portion factor and the food's values, a marker row its totals)
// and writes a cell's text when it is asked for.
class NutrientDataCells final : public CellSource {
  public:
    int rowCount() const override { return int(rows_.size()); }
    QString cell(int row, int column) const override;
    QVector<QString> row(int row) const override;

  private:
    friend std::shared_ptr<const NutrientDataCells>
    NutrientDataRows(const QVector<ListModel::Row>& dietRows, const QStringList& nutrientTags,
                     int columnCount, const FindFood& findFood);

    struct Value {
        double per100g = 0.0;
        bool present = false;
    };
    enum class Kind { Food, Marker };
    struct Row {
        Kind kind = Kind::Food;
        // A food's entry in foods_; a marker's in totals_, or -1 where every total is 0.
        int entry = -1;
        double weight = 0.0;
        double factor = 0.0;
    };

    int cellCount(const Row& row) const;
    QString figure(const Row& row, int column) const;

    QVector<ListModel::Row> diet_; // shared with the list the diet came from
    std::vector<Row> rows_;
    std::vector<std::vector<Value>> foods_;   // each food's values in column order
    std::vector<std::vector<double>> totals_; // the weight, then each nutrient column
    int columnCount_ = 0;
    int nutrientColumns_ = 0;
    QString pattern_;
    QString zero_;
};

std::shared_ptr<const NutrientDataCells> NutrientDataRows(const QVector<ListModel::Row>& dietRows,
                                                          const QStringList& nutrientTags,
                                                          int columnCount,
                                                          const FindFood& findFood);

} // namespace nx
