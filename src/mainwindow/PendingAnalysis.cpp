// Placeholders until the analyses and exports are built.
#include "mainwindow/Nutrofex.h"

void Nutrofex::AnalyseMealSummary_Action() {}
void Nutrofex::AnalyseMealAverages_Action() {}
void Nutrofex::AnalyseDaySummary_Action() {}
void Nutrofex::AnalyseDailyAverage_Action() {}
void Nutrofex::AnalyseFoodGroupsAsAmounts_Action() {}
void Nutrofex::AnalyseFoodGroupsAsPercentages_Action() {}
