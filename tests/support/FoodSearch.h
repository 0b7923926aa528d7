#pragma once

// Finding foods in the window as a user does: typing into the search box and clicking Search,
// then selecting a listed food.
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QPushButton>
#include <QTest>

namespace nx::test {

inline void SearchFoods(Nutrofex* w, const QString& text) {
    w->SearchBox->SetText(text);
    QTest::mouseClick(w->Search, Qt::LeftButton);
}

// Selects the listed food of that name; false when none is listed.
inline bool SelectFood(Nutrofex* w, const QString& name) {
    for (int r = 0; r < w->FoodList->ListCount(); ++r)
        if (w->FoodList->Cell(r, 2) == name) {
            w->FoodList->selectRow(r);
            return true;
        }
    return false;
}

} // namespace nx::test
