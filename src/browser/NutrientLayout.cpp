// The lists whose rows or columns follow the nutrient list, laid out at window creation and
// again whenever a view finds the database's nutrient list changed.
#include "browser/NutrientLayout.h"

#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/FittedText.h"

#include <QFontMetricsF>

using nx::ColumnAlign;

namespace {

constexpr int FirstNutrientColumn = 6;

// "Name [unit]" of every nutrient that has a Nutrient Data column.
QStringList NutrientHeadings(const nx::ListBox& analysis, const nx::RecordSet& nutrients) {
    const int name = nutrients.ColumnIndex(QStringLiteral("NutrientName"));
    const int unit = nutrients.ColumnIndex(QStringLiteral("Unit"));
    QStringList headings;
    for (int r = 0;
         r < nutrients.RecordCount() && FirstNutrientColumn + r <= analysis.ColumnCount() - 1; ++r)
        headings << nutrients.Value(r, name) + QStringLiteral(" [") + nutrients.Value(r, unit) +
                        QStringLiteral("]");
    return headings;
}

// Heads one Nutrient Data column per nutrient, each as wide as its heading plus 10 design
// pixels, as far as the table has columns. A heading longer than a line of the screen is
// measured as far as such a line reaches.
void LayOutNutrientColumns(nx::ListBox& analysis, const QStringList& headings) {
    // The heading is measured in the table's own font.
    const QFontMetricsF metrics(analysis.font());
    for (int j = 0; j < headings.size(); ++j) {
        const qreal width = metrics.horizontalAdvance(nx::ScreenLine(headings[j]));
        analysis.SetColumnWidth(FirstNutrientColumn + j, int(width) + analysis.Scaled(10));
        analysis.SetHeading(FirstNutrientColumn + j, headings[j]);
    }
}

// The weight row, then one row per nutrient: name, "-" (no value yet), unit.
QVector<nx::ListModel::Row> DetailsRows(const nx::RecordSet& nutrients) {
    const int name = nutrients.ColumnIndex(QStringLiteral("NutrientName"));
    const int unit = nutrients.ColumnIndex(QStringLiteral("Unit"));
    QVector<nx::ListModel::Row> rows;
    rows.reserve(nutrients.RecordCount() + 1);
    rows.append({QStringLiteral("Weight"), QStringLiteral("100"), QStringLiteral("gm")});
    for (int r = 0; r < nutrients.RecordCount(); ++r)
        rows.append({nutrients.Value(r, name), QStringLiteral("-"), nutrients.Value(r, unit)});
    return rows;
}

// Whether the rows name the same things as the laid-out rows: cells 0 and 2, as column 1 holds
// figures.
bool SameNames(const QVector<nx::ListModel::Row>& shown,
               const QVector<nx::ListModel::Row>& laidOut) {
    if (shown.size() != laidOut.size())
        return false;
    for (qsizetype r = 0; r < shown.size(); ++r)
        if (shown[r].value(0) != laidOut[r].value(0) || shown[r].value(2) != laidOut[r].value(2))
            return false;
    return true;
}

} // namespace

namespace nx {

void MatchDetailsRows(ListBox& details, const RecordSet& nutrients) {
    QVector<ListModel::Row> rows = DetailsRows(nutrients);
    if (!SameNames(details.model().rows(), rows))
        details.SetRows(std::move(rows));
}

void MatchNutrientColumns(ListBox& analysis, const RecordSet& nutrients) {
    const QStringList headings = NutrientHeadings(analysis, nutrients);
    bool same = true;
    for (int c = FirstNutrientColumn; c <= analysis.ColumnCount() - 1 && same; ++c)
        same = analysis.Heading(c) == headings.value(c - FirstNutrientColumn);
    if (same)
        return;
    LayOutNutrientColumns(analysis, headings);
    for (int c = FirstNutrientColumn + int(headings.size()); c <= analysis.ColumnCount() - 1; ++c)
        analysis.SetHeading(c, QString());
}

} // namespace nx

void Nutrofex::TabPanel1_Open() {
    Analysis->SetHasHeading(true);
    const char* const headings[] = {"Amount",     "Unit",     "Codeletter",
                                    "Codenumber", "Foodname", "Weight [g]"};
    for (int c = 0; c < FirstNutrientColumn; ++c)
        Analysis->SetHeading(c, QString::fromLatin1(headings[c]));
    Analysis->SetColumnWidths(QStringLiteral("90,36,36,36,247,95"));

    // Both lists are laid out from one reading.
    const nx::DatabaseAction action;

    if (auto db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::No)) {
        std::optional<nx::RecordSet> nutrients = nx::SelectNutrientSequence(*db);
        db->Close();
        if (nutrients)
            LayOutNutrientColumns(*Analysis, NutrientHeadings(*Analysis, *nutrients));
        else
            nx::ReportDatabaseNotRead(*db, nx::WithBeep::No);
    }

    for (int c = 5; c <= Analysis->ColumnCount() - 1; ++c)
        Analysis->SetColumnAlignment(c, ColumnAlign::Right);
    Analysis->SetColumnAlignment(1, ColumnAlign::Right);
    Analysis->SetColumnAlignment(2, ColumnAlign::Left);
    Analysis->SetColumnAlignment(0, ColumnAlign::Right);
    Analysis->SetColumnAlignment(3, ColumnAlign::Right);

    // On any failure DetailsList keeps what it had.
    if (auto db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::No)) {
        std::optional<nx::RecordSet> nutrients = nx::SelectNutrientSequence(*db);
        db->Close();
        if (nutrients)
            DetailsList->SetRows(DetailsRows(*nutrients));
        else
            nx::ReportDatabaseNotRead(*db, nx::WithBeep::No);
    }
    DetailsList->SetColumnAlignment(1, ColumnAlign::Decimal);
    DetailsList->SetColumnAlignmentOffset(1, -40);

    DietList->SetColumnAlignment(0, ColumnAlign::Right);
    Summary->setVisible(false);
}
