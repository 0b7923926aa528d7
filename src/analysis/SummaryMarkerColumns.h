#pragma once

#include "analysis/SummaryFrame.h"

namespace nx {

// Meal Summary ("$") and Day Summary ("#"): one column per marker of the one kind, in diet
// order, headed by the marker's name; each holds the totals of the food rows above it and below
// the previous marker of that kind. Food rows below the last such marker add into the column
// past the last, which is never shown.
class MarkerColumnsAnalysis : public SummaryAnalysis {
  public:
    explicit MarkerColumnsAnalysis(QString markerSymbol) : symbol_(std::move(markerSymbol)) {}

    bool layout(SummaryTable& table, const QVector<ListModel::Row>& diet,
                SqliteDatabase* db) override;
    void mealMarker(SummaryTable& table, const ListModel::Row& marker) override;
    void dayMarker(SummaryTable& table, const ListModel::Row& marker) override;
    std::optional<SummaryTarget> target(const FoodFacts& food, SqliteDatabase& db) override;

  private:
    void markerMet(const ListModel::Row& marker);

    QString symbol_;
    int cursor_ = SummaryFirstValueColumn;
};

} // namespace nx
