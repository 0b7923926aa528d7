// The "Nutrient Data" view: rebuilding its table when the analysis page is shown, and bringing
// it back in front of the summary table.
#include "analysis/NutrientDataTable.h"
#include "analysis/SummaryFrame.h"
#include "browser/NutrientLayout.h"
#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodLookup.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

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

// The diet rows the Nutrient Data table was last built from, shared with the list they were in.
QVector<nx::ListModel::Row>& BuiltFromDiet() {
    static QVector<nx::ListModel::Row> diet;
    return diet;
}

// Cells 0 to 4 are the diet's.
bool TableShowsDiet(const QVector<nx::ListModel::Row>& diet) {
    const QVector<nx::ListModel::Row>& built = BuiltFromDiet();
    if (built.size() != diet.size())
        return false;
    for (qsizetype r = 0; r < diet.size(); ++r)
        for (int cell = 0; cell < 5; ++cell)
            if (built[r].value(cell) != diet[r].value(cell))
                return false;
    return true;
}

// After a build that failed, the table may keep the figures of the diet it was built from, but
// never show them for a diet that has since been replaced or changed.
void KeepOnlyFiguresOfDiet(Nutrofex& window, const QVector<nx::ListModel::Row>& diet) {
    if (TableShowsDiet(diet))
        return;
    window.Analysis->DeleteAllRows();
    BuiltFromDiet().clear();
}

// Replaces the rows of Analysis with the current diet's; false, after telling the user, when
// the database could not be opened or a statement the table needs failed on it.
bool RebuildNutrientData(Nutrofex& window) {
    const QVector<nx::ListModel::Row>& diet = window.DietList->model().rows();
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabase();
    if (!db) {
        KeepOnlyFiguresOfDiet(window, diet);
        nx::ReportDatabaseNotOpened(nx::WithBeep::Yes);
        return false;
    }
    bool failed = false;
    std::shared_ptr<const nx::NutrientDataCells> rows;
    nx::RecordSet nutrients;
    {
        nx::FoodLookup lookup(*db);
        // All the diet's foods in one go: one pass over a table without an index.
        lookup.prefetch(nx::DietFoodCodes(diet));
        failed = !lookup.nutrientSequence();
        const QStringList tags = NutrientTags(lookup);
        if (!failed) {
            nutrients = *lookup.nutrientSequence();
            rows = nx::NutrientDataRows(
                diet, tags, window.Analysis->ColumnCount(),
                [&lookup, &failed](const QString& foodCode) -> const nx::FoodFacts& {
                    const nx::FoodFacts& food = lookup.find(foodCode);
                    // The table reads a food's measures and values, never its names.
                    if (!food.measures || !food.values)
                        failed = true;
                    return food;
                });
        }
    }
    db->Close();
    if (failed) {
        // Figures worked out without some of the food's rows would look like the result.
        KeepOnlyFiguresOfDiet(window, diet);
        nx::ReportDatabaseNotRead(*db, nx::WithBeep::Yes);
        return false;
    }
    BuiltFromDiet() = diet;
    // The headings name the nutrients read with the figures.
    nx::MatchNutrientColumns(*window.Analysis, nutrients);
    // One model reset for the whole table: a long diet fills at once.
    window.Analysis->SetRowSource(std::move(rows));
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
    // After a failed rebuild the summary shown is laid out again without figures and without
    // a second message: it must not go on showing another diet's figures.
    // Nutrient Data and the summary shown are worked out from one reading.
    const nx::DatabaseAction action;
    std::optional<nx::SummariesWithoutDatabase> quiet;
    if (!RebuildNutrientData(*this))
        quiet.emplace();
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
