// The food details panel: the food selected in the food list, per 100 g, as stored.
#include "mainwindow/Nutrofex.h"

#include "browser/NutrientLayout.h"
#include "browser/PortionCaption.h"
#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodLookup.h"
#include "fooddb/FoodRules.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

void Nutrofex::FoodList_Change() {
    const int row = FoodList->ListIndex();
    if (row < 0)
        return;
    const QString foodCode = nx::FoodCode(FoodList->Cell(row, 0), FoodList->Cell(row, 1));

    const nx::DatabaseAction action;
    std::optional<nx::SqliteDatabase> db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::Yes);
    if (!db)
        return;
    nx::FoodLookup lookup(*db);
    const nx::FoodFacts& food = lookup.find(foodCode);
    const std::optional<nx::RecordSet>& nutrients = lookup.nutrientSequence();
    db->Close();
    // A statement that fails on an open database leaves the panel as it was, rather than
    // showing a half-written food.
    if (food.anyFailed() || !nutrients) {
        nx::ReportDatabaseNotRead(*db, nx::WithBeep::Yes);
        return;
    }

    // A food without a FoodNames row (a marker) shows empty labels.
    CodeLetterDisplay->SetCaption(food.nameField(QStringLiteral("CodeLetter")));
    CodeNumberDisplay->SetCaption(food.nameField(QStringLiteral("CodeNumber")));
    FoodNameDisplay->SetCaption(food.nameField(QStringLiteral("FoodName")));

    // The rows name the nutrients read with these values.
    nx::MatchDetailsRows(*DetailsList, *nutrients);
    DetailsList->SetCell(0, 1, QStringLiteral("100"));
    DetailsList->SetCell(0, 2, QStringLiteral("gm"));
    const int tag = nutrients->ColumnIndex(QStringLiteral("Tag"));
    for (int n = 0; n < nutrients->RecordCount() && n + 1 < DetailsList->ListCount(); ++n) {
        const QString* value = food.value(nutrients->Value(n, tag));
        DetailsList->SetCell(n + 1, 1, value ? nx::StoredValueText(*value) : QStringLiteral("-"));
    }

    const nx::RecordSet& measures = *food.measures;
    DensityDisplay->SetCaption(measures.Value(0, measures.ColumnIndex(QStringLiteral("Density"))));
    CSMDisplay->SetCaption(nx::PortionCaption(measures));

    Amount->FocusSelectingAll();
    AddMode();
}
