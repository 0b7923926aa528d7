// The marker chooser: lists the meal or the day markers in FoodList for "Add".
#include "mainwindow/Nutrofex.h"

#include "diet/MarkerRows.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

void Nutrofex::BreakPopUp_Open() {
    for (const QString& entry : nx::MarkerChooserEntries())
        BreakPopUp->AddRow(entry);
    BreakPopUp->SetListIndex(0);
}

void Nutrofex::BreakPopUp_Change() {
    // This change is the category chooser's reset of us: clear the guard, do no marker work.
    if (SwapPopUp) {
        SwapPopUp = false;
        return;
    }
    SwapPopUp = true;
    CategoryPopUp->SetListIndex(0);
    // The category chooser's handler clears the guard; make sure it never outlives the reset.
    SwapPopUp = false;

    const QString kind = nx::MarkerKindOfEntry(BreakPopUp->Text());
    if (!nx::IsMarkerSymbol(kind))
        return; // the blank entry lists nothing and keeps FoodList's rows
    QVector<nx::ListModel::Row> rows;
    for (const QStringList& marker : nx::MarkerRowsOfKind(kind))
        rows.append(nx::ListModel::Row(marker.begin(), marker.end()));
    FoodList->SetRows(std::move(rows));
}
