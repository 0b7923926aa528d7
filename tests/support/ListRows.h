#pragma once

// Rows of diet lists and other list boxes as the GUI tests build and read them.
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"
#include "platform/window/Controls.h"

#include <QList>
#include <QStringList>
#include <QTest>

namespace nx::test {

// A diet row that ends a meal: no amount or unit, "$", then the marker's code and name.
inline QStringList MealMarkerRow(const QString& code, const QString& name) {
    return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("$"), code, name};
}

// The diet row that ends day `day`, with the code -100 times the day.
inline QStringList DayMarkerRow(int day) {
    return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("#"),
            QString::number(-100 * day), QStringLiteral("End of Day %1").arg(day)};
}

// A real click on the middle of a row's first cell.
inline void ClickRow(nx::ListBox* list, int row) {
    const QRect cell = list->visualRect(list->model().index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// The first `cells` cells of every row, top to bottom.
inline QList<QStringList> RowsOf(const nx::ListBox* list, int cells) {
    QList<QStringList> rows;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cells; ++c)
            row << list->Cell(r, c);
        rows << row;
    }
    return rows;
}

// The cells of one column, top to bottom.
inline QStringList ColumnOf(const nx::ListBox* list, int column) {
    QStringList cells;
    for (int r = 0; r < list->ListCount(); ++r)
        cells << list->Cell(r, column);
    return cells;
}

// Empties the list, then adds the rows one by one as the program's own code does.
inline void SetRows(nx::ListBox* list, const QList<QStringList>& rows) {
    list->DeleteAllRows();
    for (const QStringList& row : rows)
        list->AddRow(row);
}

// The labels above DetailsList that name the item shown: code letter, code number, food name
// and density.
inline QStringList DetailsLabels(const Nutrofex* w) {
    return {w->CodeLetterDisplay->Caption(), w->CodeNumberDisplay->Caption(),
            w->FoodNameDisplay->Caption(), w->DensityDisplay->Caption()};
}

// The first cell of the columns that is not a number the program worked out: blank, "-", or
// a plain decimal (never inf, nan or an exponent), or the mark of a figure that overflowed.
// Empty when every cell is.
inline QString FirstInsaneCell(const nx::ListBox* list, int firstColumn, int lastColumn) {
    for (int r = 0; r < list->ListCount(); ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QString text = list->Cell(r, c);
            const bool sane = text.trimmed().isEmpty() || text == u"-" || text == u"overflow" ||
                              (nx::IsNumeric(text) && !text.contains(u'e') && !text.contains(u'E'));
            if (!sane)
                return QStringLiteral("row %1 column %2: %3").arg(r).arg(c).arg(text);
        }
    }
    return {};
}

} // namespace nx::test
