// The marker chooser: lists the meal or the day markers in FoodList for "Add".
#include "mainwindow/Nutrofex.h"

#include "diet/MarkerRows.h"
#include "platform/lists/ListBox.h"
#include "platform/window/PopupMenu.h"

void Nutrofex::BreakPopUp_Open() {
    for (const QString& entry : nx::MarkerChooserEntries())
        BreakPopUp->AddRow(entry);
    BreakPopUp->SetListIndex(0);
}

void Nutrofex::BreakPopUp_Change() {
    if (!TakeChooserTurn(CategoryPopUp))
        return;

    const QString kind = nx::MarkerKindOfEntry(BreakPopUp->Text());
    if (!nx::IsMarkerSymbol(kind))
        return; // the blank entry lists nothing and keeps FoodList's rows
    nx::FillWithMarkerRows(*FoodList, kind);
}
