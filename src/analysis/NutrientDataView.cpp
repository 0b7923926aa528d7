// The "Nutrient Data" view: rebuilding its table when the analysis page is shown, and bringing
// it back in front of the summary table.
#include "analysis/NutrientDataTable.h"
#include "fooddb/DatabaseReport.h"
#include "fooddb/FoodLookup.h"
#include "mainwindow/Nutrofex.h"
#include "platform/ListBox.h"

#include <QRadioButton>
#include <QTabWidget>

namespace {

constexpr int AnalysePage = 1;

QStringList NutrientTags(nx::FoodLookup& lookup) {
    QStringList tags;
    const std::optional<nx::RecordSet>& sequence = lookup.nutrientSequence();
    if (!sequence)
        return tags;
    const int tagColumn = sequence->ColumnIndex(QStringLiteral("Tag"));
    for (int row = 0; row < sequence->RecordCount(); ++row)
        tags << sequence->Value(row, tagColumn);
    return tags;
}

// Replaces the rows of Analysis with the current diet's; false when the database could not be
// opened, which leaves the table as it was.
bool RebuildNutrientData(Nutrofex& window) {
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::Yes);
    if (!db)
        return false;
    nx::FoodLookup lookup(*db);
    const QVector<nx::ListModel::Row>& diet = window.DietList->model().rows();
    // All the diet's foods in one go: one pass over a table without an index.
    lookup.prefetch(nx::DietFoodCodes(diet));
    const QStringList tags = NutrientTags(lookup);
    QVector<nx::ListModel::Row> rows =
        nx::NutrientDataRows(diet, tags, window.Analysis->ColumnCount(),
                             [&lookup](const QString& foodCode) -> const nx::FoodFacts& {
                                 return lookup.find(foodCode);
                             });
    // One model reset for the whole table: a long diet fills at once.
    window.Analysis->SetRows(std::move(rows));
    db->Close();
    return true;
}

} // namespace

void Nutrofex::TabPanel1_Change() {
    RefreshShownAnalysis();
}

void Nutrofex::AnalyseDiet_Action() {
    Summary->setVisible(false);
    Analysis->setVisible(true);
}

void Nutrofex::RefreshShownAnalysis() {
    if (TabPanel1->currentIndex() != AnalysePage)
        return;
    // The Nutrient Data table is rebuilt even behind a summary, since choosing "Nutrient Data"
    // shows it without a rebuild.
    if (!RebuildNutrientData(*this))
        return; // a summary would only report the same database failure again
    if (AnalyseMealSummary->isChecked())
        AnalyseMealSummary_Action();
    else if (AnalyseMealAverages->isChecked())
        AnalyseMealAverages_Action();
    else if (AnalyseDaySummary->isChecked())
        AnalyseDaySummary_Action();
    else if (AnalyseDailyAverage->isChecked())
        AnalyseDailyAverage_Action();
    else if (AnalyseFoodGroupsAsAmounts->isChecked())
        AnalyseFoodGroupsAsAmounts_Action();
    else if (AnalyseFoodGroupsAsPercentages->isChecked())
        AnalyseFoodGroupsAsPercentages_Action();
}
