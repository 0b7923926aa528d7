#pragma once

#include "analysis/SummaryFrame.h"

#include <QMap>

namespace nx {

// Meal Averages and Daily Average. Food rows add into a working column that no export reads;
// a closing marker moves the working totals into its column and counts it, and the final pass
// divides every counted column by its count, each row formatted with the DecPlaces text its
// foods left in the DecPlaces column, then cuts the column count so both hidden columns lie
// beyond it.
class AveragingAnalysis : public SummaryAnalysis {
  public:
    static constexpr int WorkingColumn = 10;
    static constexpr int DecPlacesColumn = 11;

    std::optional<SummaryTarget> target(const FoodFacts& food, SqliteDatabase& db) override;
    void finalPass(SummaryTable& table) override;

  protected:
    explicit AveragingAnalysis(int finalColumnCount) : finalColumnCount_(finalColumnCount) {}
    // Ends the meal or day under way: its totals go into `column` and count there; with no
    // column (below 2) they are dropped and count nowhere.
    void close(SummaryTable& table, int column);

  private:
    int finalColumnCount_;
    QMap<int, qint64> counts_; // closed meals or days per column
};

// Meal Averages: one column per meal kind, 2 to 8, whatever the diet holds.
class MealAveragesAnalysis : public AveragingAnalysis {
  public:
    MealAveragesAnalysis() : AveragingAnalysis(9) {}
    void initialColumns(SummaryTable& table) override;
    void mealMarker(SummaryTable& table, const ListModel::Row& marker) override;
};

// Daily Average: one column, the average of the days the day markers close.
class DailyAverageAnalysis : public AveragingAnalysis {
  public:
    static constexpr int AverageColumn = 2;
    DailyAverageAnalysis() : AveragingAnalysis(3) {}
    void initialColumns(SummaryTable& table) override;
    void dayMarker(SummaryTable& table, const ListModel::Row& marker) override;
};

// The column of a meal marker's kind: the whole part of 1 - code / 10, so "-10" gives 2 and
// "-70" gives 8; -1 for a code outside the seven kinds (above -10, at or below -80, empty or
// not a number, however large).
int MealKindColumn(const QString& markerCode);

} // namespace nx
