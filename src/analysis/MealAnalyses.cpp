// The "Meal Summary" and "Meal Averages" radio buttons.
#include "analysis/SummaryAveraging.h"
#include "analysis/SummaryMarkerColumns.h"
#include "mainwindow/Nutrofex.h"

void Nutrofex::AnalyseMealSummary_Action() {
    nx::MarkerColumnsAnalysis mealSummary{QString::fromLatin1(nx::MealMarkerSymbol)};
    nx::RunSummaryAnalysis(*this, mealSummary);
}

void Nutrofex::AnalyseMealAverages_Action() {
    nx::MealAveragesAnalysis mealAverages;
    nx::RunSummaryAnalysis(*this, mealAverages);
}
