#include "analysis/SummaryAveraging.h"

#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

namespace nx {
namespace {

constexpr int FirstMealKindColumn = 2;
constexpr int LastMealKindColumn = 8;

const char* const MealKindHeadings[] = {
    "End of Early Morning",    "End of Breakfast",    "End of During Morning", "End of Midday Meal",
    "End of During Afternoon", "End of Evening Meal", "End of During Evening",
};

} // namespace

int MealKindColumn(const QString& markerCode) {
    // Checked as a number first, so a huge code never reaches the conversion to int.
    const double column = 1.0 - Val(markerCode) / 10.0;
    if (!(column >= FirstMealKindColumn && column < LastMealKindColumn + 1))
        return -1;
    return int(column);
}

std::optional<SummaryTarget> AveragingAnalysis::target(const FoodFacts&, SqliteDatabase&) {
    return SummaryTarget{WorkingColumn, DecPlacesColumn};
}

void AveragingAnalysis::close(SummaryTable& table, int column) {
    const bool counted = column >= SummaryFirstValueColumn;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (counted)
            table.add(r, column, table.value(r, WorkingColumn));
        table.setText(r, WorkingColumn, QString());
    }
    if (counted)
        ++counts_[column];
}

void AveragingAnalysis::finalPass(SummaryTable& table) {
    for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
        for (int r = 0; r < table.rowCount(); ++r) {
            const QString pattern = DisplayPattern(table.text(r, DecPlacesColumn));
            table.setText(r, it.key(),
                          FormatFigure(table.value(r, it.key()) / double(it.value()), pattern));
        }
    }
    table.setColumnCount(finalColumnCount_);
}

void MealAveragesAnalysis::initialColumns(SummaryTable& table) {
    table.setColumnCount(11);
    int column = FirstMealKindColumn;
    for (const char* heading : MealKindHeadings)
        table.setHeading(column++, QString::fromLatin1(heading));
    table.setHeading(9, QStringLiteral("Working Column"));
    table.setHeading(10, QStringLiteral("Decimal Places"));
}

void MealAveragesAnalysis::mealMarker(SummaryTable& table, const ListModel::Row& marker) {
    close(table, MealKindColumn(DietCell(marker, 3)));
}

void DailyAverageAnalysis::initialColumns(SummaryTable& table) {
    table.setColumnCount(11);
    table.setHeading(AverageColumn, QStringLiteral("Daily Average"));
}

void DailyAverageAnalysis::dayMarker(SummaryTable& table, const ListModel::Row&) {
    close(table, AverageColumn);
}

} // namespace nx
