// Selecting a diet row: the editor takes the row's amount and unit, and the details panel shows
// the food item or the totals of the meal or day a marker closes.
#include "browser/NutrientLayout.h"
#include "details/RowDetails.h"
#include "fooddb/DatabaseAction.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"
#include "platform/window/Controls.h"

#include <QRadioButton>

namespace {

// Writes column 1 from row 0 down, never past the rows the list has.
void writeDetailsColumn(nx::ListBox& details, const QStringList& column) {
    const int rows = qMin(int(column.size()), details.ListCount());
    for (int r = 0; r < rows; ++r)
        details.SetCell(r, 1, column[r]);
}

void showItem(Nutrofex& window, const nx::ItemView& view) {
    window.CodeLetterDisplay->SetCaption(view.codeLetter);
    window.CodeNumberDisplay->SetCaption(view.codeNumber);
    window.FoodNameDisplay->SetCaption(view.foodName);
    window.DensityDisplay->SetCaption(view.densityText);
    writeDetailsColumn(*window.DetailsList, view.column);
}

void showTotal(Nutrofex& window, const QStringList& column) {
    // Every row is cleared, so nothing of an earlier selection survives below the nutrients.
    nx::ListBox& details = *window.DetailsList;
    for (int r = 0; r < details.ListCount(); ++r)
        details.SetCell(r, 1, nx::BlankCell);
    writeDetailsColumn(details, column);
}

} // namespace

void Nutrofex::DietList_Change() {
    const int index = DietList->ListIndex();
    if (index < 0)
        return;
    const nx::ListModel::Row& row = DietList->model().row(index);
    const nx::DietItem item = nx::DietItemOf(row);
    Amount->SetText(nx::AmountShown(row.value(0)));
    if (nx::TextEquals(item.unit, QStringLiteral("gm")))
        gm->setChecked(true);
    else
        ml->setChecked(true);
    EditMode();
    ShowDietRowDetails();
}

void Nutrofex::ShowDietRowDetails() {
    const int index = DietList->ListIndex();
    if (index < 0)
        return;
    const QVector<nx::ListModel::Row>& diet = DietList->model().rows();
    const nx::ListModel::Row& row = diet[index];
    const nx::DietItem item = nx::DietItemOf(row);

    const nx::DatabaseAction action;
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::Yes);
    if (!db)
        return;

    // Everything is worked out first, so a failing statement leaves the panel as it was.
    bool shown = false;
    {
        nx::FoodLookup lookup(*db);
        // The rows name the nutrients read with the figures.
        auto matchRows = [this, &lookup] {
            if (const nx::RecordSet* nutrients = lookup.nutrientSequenceRead())
                nx::MatchDetailsRows(*DetailsList, *nutrients);
        };
        if (nx::KindOfDietRow(row) == nx::DietRowKind::Food) {
            if (const std::optional<nx::ItemView> view = nx::ItemDetails(lookup, item)) {
                matchRows();
                showItem(*this, *view);
                shown = true;
            }
        } else if (const std::optional<QStringList> column =
                       nx::MarkerTotals(lookup, diet, index)) {
            matchRows();
            showTotal(*this, *column);
            shown = true;
        }
    }
    db->Close();
    if (!shown)
        nx::ReportDatabaseNotRead(*db, nx::WithBeep::Yes);
}
