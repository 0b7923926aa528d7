// The "FoodGroups as Amounts" and "FoodGroups as %" radio buttons.
#include "analysis/SummaryFoodGroups.h"
#include "mainwindow/Nutrofex.h"

void Nutrofex::AnalyseFoodGroupsAsAmounts_Action() {
    nx::FoodGroupAnalysis amounts{false};
    nx::RunSummaryAnalysis(*this, amounts);
}

void Nutrofex::AnalyseFoodGroupsAsPercentages_Action() {
    nx::FoodGroupAnalysis percentages{true};
    nx::RunSummaryAnalysis(*this, percentages);
}
