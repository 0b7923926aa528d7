/*
 * Lays out one summary column per marker of this analysis's symbol and sends each food's totals to
 * the column of the next such marker. layout gives marker k column k + 1, and the marker calls
 * move cursor_ on as the diet is walked.
 */
#include "analysis/SummaryMarkerColumns.h"

#include "platform/text/TextNumber.h"

namespace nx {

bool MarkerColumnsAnalysis::layout(SummaryTable& table, const QVector<ListModel::Row>& diet,
                                   SqliteDatabase*) {
    int markers = 0;
    for (const ListModel::Row& row : diet) {
        if (!TextEquals(DietCell(row, 2), symbol_))
            continue;
        ++markers;
        // The first matching marker takes column 2, after name and unit; three markers take
        // columns 2, 3 and 4.
        const int column = markers + 1;
        table.setHeading(column, DietCell(row, 4));
        table.alignOnDecimal(column);
    }
    // Name and unit plus the markers: three markers give a count of 5, so column 5, where foods
    // after the last marker add, stays unshown.
    table.setColumnCount(markers + 2);
    return true;
}

void MarkerColumnsAnalysis::markerMet(const ListModel::Row& marker) {
    // Markers of other kinds leave the cursor alone, so their food rows keep adding into the
    // current column.
    if (TextEquals(DietCell(marker, 2), symbol_))
        ++cursor_;
}

void MarkerColumnsAnalysis::mealMarker(SummaryTable&, const ListModel::Row& marker) {
    markerMet(marker);
}

void MarkerColumnsAnalysis::dayMarker(SummaryTable&, const ListModel::Row& marker) {
    markerMet(marker);
}

std::optional<SummaryTarget> MarkerColumnsAnalysis::target(const FoodFacts&, SqliteDatabase&) {
    return SummaryTarget{cursor_, -1};
}

} // namespace nx
