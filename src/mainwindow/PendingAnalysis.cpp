// Placeholders until the analyses and exports are built.
#include "mainwindow/Nutrofex.h"

void Nutrofex::TabPanel1_Change() {}
void Nutrofex::AnalyseDiet_Action() {}
void Nutrofex::AnalyseMealSummary_Action() {}
void Nutrofex::AnalyseMealAverages_Action() {}
void Nutrofex::AnalyseDaySummary_Action() {}
void Nutrofex::AnalyseDailyAverage_Action() {}
void Nutrofex::AnalyseFoodGroupsAsAmounts_Action() {}
void Nutrofex::AnalyseFoodGroupsAsPercentages_Action() {}
void Nutrofex::ExportData_Action() {}
void Nutrofex::ExportTable_Action() {}
void Nutrofex::RefreshShownAnalysis() {}
