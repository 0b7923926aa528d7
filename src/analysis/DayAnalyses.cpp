// The "Day Summary" and "Daily Average" radio buttons.
#include "analysis/SummaryAveraging.h"
#include "analysis/SummaryMarkerColumns.h"
#include "mainwindow/Nutrofex.h"

void Nutrofex::AnalyseDaySummary_Action() {
    nx::MarkerColumnsAnalysis daySummary{QString::fromLatin1(nx::DayMarkerSymbol)};
    nx::RunSummaryAnalysis(*this, daySummary);
}

void Nutrofex::AnalyseDailyAverage_Action() {
    nx::DailyAverageAnalysis dailyAverage;
    nx::RunSummaryAnalysis(*this, dailyAverage);
}
