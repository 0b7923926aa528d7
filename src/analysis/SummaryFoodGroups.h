#pragma once

#include "analysis/SummaryFrame.h"

#include <QHash>

namespace nx {

// FoodGroups as Amounts and as %: one column per food group, headed in Category order; every
// food row, markers or not, adds into the column its group's CatColumn names. The percentages
// rewrite each row as the groups' shares of the row's sum.
class FoodGroupAnalysis : public SummaryAnalysis {
  public:
    explicit FoodGroupAnalysis(bool percentages) : percentages_(percentages) {}

    bool layoutReadsDatabase() const override { return true; }
    bool layout(SummaryTable& table, const QVector<ListModel::Row>& diet,
                SqliteDatabase* db) override;
    std::optional<SummaryTarget> target(const FoodFacts& food, SqliteDatabase& db) override;
    void finalPass(SummaryTable& table) override;

  private:
    bool percentages_;
    int categoryCount_ = 0;
    QHash<QString, int> columnByGroup_; // each group's category is looked up once
};

// The column a CatColumn text names: its value plus 1, cut toward zero, when that is one of the
// category columns 2 to categoryCount + 1; otherwise -1, so a group never writes over the name
// or unit columns nor outside the table.
int CategoryValueColumn(const QString& catColumn, int categoryCount);

// Rewrites every row whose category cells (2 to the column count - 1) sum to more than 0 as
// each cell's share of that sum in percent with one decimal; other rows stay as they are.
void PercentagePass(SummaryTable& table);

} // namespace nx
