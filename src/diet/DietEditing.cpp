// The editing buttons and dragging of DietList rows: every hand edit of the diet.
#include "mainwindow/Nutrofex.h"

#include "diet/DietDocument.h"
#include "diet/MarkerRows.h"
#include "fooddb/DatabaseAction.h"
#include "platform/lists/ListBox.h"
#include "platform/window/AmountValidator.h"
#include "platform/window/Controls.h"
#include "platform/window/Modal.h"

#include <QRadioButton>

namespace {

constexpr int DietCellCount = 5;

// "gm" or "ml" by the radio button that is on; "ml" wins should both be on.
QString UnitText(const QRadioButton* gm, const QRadioButton* ml) {
    QString unit;
    if (gm->isChecked())
        unit = QStringLiteral("gm");
    if (ml->isChecked())
        unit = QStringLiteral("ml");
    return unit;
}

void ShowNoAmount(nx::AmountField* amount) {
    nx::MsgBox(QStringLiteral("You have not entered an amount."));
    amount->FocusSelectingAll();
}

// Moves the selection from the former last row to the row just appended; selecting it shows
// its details and switches the buttons to EditMode.
void SelectAppendedRow(nx::ListBox* list) {
    const int last = list->LastIndex();
    if (last >= 1)
        list->SetSelected(last - 1, false);
    list->SetSelected(last, true);
}

// Every diet the program saves must open again, so an edit that would take the diet past a
// document's limit is refused, and the diet stays as it was.
bool RefusedPastALimit(const nx::ListBox& list, int at, const QStringList& row) {
    const nx::DietLimit limit = nx::DietLimitPassed(list.model().rows(), at, row);
    const QString most = nx::DietLimitText(limit);
    switch (limit) {
    case nx::DietLimit::None:
        return false;
    case nx::DietLimit::Rows:
        nx::MsgBox(QStringLiteral("The diet has %1, the most a diet can have.").arg(most));
        break;
    case nx::DietLimit::RowBytes:
        nx::MsgBox(QStringLiteral("The row would be longer than %1, the most a diet row can hold.")
                       .arg(most));
        break;
    case nx::DietLimit::DocumentBytes:
        nx::MsgBox(
            QStringLiteral("The diet would hold more than %1, the most a diet file can hold.")
                .arg(most));
        break;
    }
    return true;
}

} // namespace

void Nutrofex::Add_Action() {
    // Selecting the new row may show the details of two rows: one reading, one report.
    const nx::DatabaseAction action;
    const QString unit = UnitText(gm, ml);
    const int source = FoodList->ListIndex();
    const QString key = source >= 0 ? FoodList->Cell(source, 0) : QString();

    QStringList cells;
    if (nx::IsMarkerSymbol(key)) {
        // A marker carries no amount: whatever Amount holds is not used.
        cells = QStringList{QStringLiteral("-"), QStringLiteral("-")};
    } else {
        if (source < 0) {
            nx::MsgBox(QStringLiteral("You have not selected a food item."));
            return;
        }
        // An amount shown from a diet row may be one no user could type ("-5", "1e400"); a new
        // row takes only what typing gives.
        if (Amount->text().isEmpty() || !nx::IsTypableAmount(Amount->text())) {
            ShowNoAmount(Amount);
            return;
        }
        // The amount is kept exactly as typed; only the analyses read it as a number.
        cells = QStringList{Amount->text(), unit};
    }
    for (int cell = 0; cell < 3; ++cell)
        cells << FoodList->Cell(source, cell);
    if (RefusedPastALimit(*DietList, DietList->ListCount(), cells))
        return;
    DietList->AddRow(cells);

    DietList->scrollToBottom();
    DietList->setFocus();
    SelectAppendedRow(DietList);
    SetDirtyLaundry(true);
    Amount->SetText(QString());
}

void Nutrofex::Duplicate_Action() {
    const nx::DatabaseAction action;
    const int selected = DietList->ListIndex();
    if (selected < 0)
        return;
    QStringList cells;
    for (int cell = 0; cell < DietCellCount; ++cell)
        cells << DietList->Cell(selected, cell);
    if (RefusedPastALimit(*DietList, DietList->ListCount(), cells))
        return;
    DietList->AddRow(cells);
    DietList->setFocus();
    SelectAppendedRow(DietList);
    SetDirtyLaundry(true);
    Amount->SetText(QString());
}

void Nutrofex::Update_Action() {
    const nx::DatabaseAction action;
    if (Amount->text().isEmpty()) {
        ShowNoAmount(Amount);
        return;
    }
    const int selected = DietList->ListIndex();
    if (selected < 0)
        return;
    QStringList updated = DietList->model().row(selected);
    updated.resize(qMax(updated.size(), qsizetype(2)));
    updated[0] = Amount->text();
    updated[1] = UnitText(gm, ml);
    if (RefusedPastALimit(*DietList, selected, updated))
        return;
    // A marker row takes the amount and unit too; its symbol keeps it a marker.
    DietList->SetCell(selected, 0, Amount->text());
    DietList->SetCell(selected, 1, UnitText(gm, ml));
    DietList->SetSelected(selected, true);
    SetDirtyLaundry(true);
    Amount->SetText(QString());
    // Selecting the row again shows it with its new amount and unit.
    DietList->SetListIndex(DietList->ListIndex());
}

void Nutrofex::Delete_Action() {
    if (DietList->ListIndex() < 0)
        return;
    const int answer =
        nx::MsgBox(QStringLiteral("Are you sure you want to delete the selected item?"),
                   nx::MsgOkCancel, QString());
    if (answer != nx::AnswerOk)
        return;
    const int selected = DietList->ListIndex();
    if (selected < 0)
        return;
    DietList->RemoveRow(selected);
    SetDirtyLaundry(true);
    Amount->SetText(QString());
}

bool Nutrofex::DietList_DragReorderRows(int, int) {
    SetDirtyLaundry(true);
    return false; // the list moves the row itself
}
