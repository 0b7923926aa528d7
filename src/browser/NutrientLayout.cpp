// The lists whose rows or columns follow the nutrient list, laid out once at window creation.
#include "mainwindow/Nutrofex.h"

#include "fooddb/DatabaseReport.h"
#include "fooddb/FoodDatabase.h"
#include "platform/ListBox.h"

#include <QFontMetricsF>

using nx::ColumnAlign;

namespace {

constexpr int FirstNutrientColumn = 6;

// Heads one Nutrient Data column per nutrient, each as wide as its heading plus 10 pixels, as
// far as the table has columns.
void LayOutNutrientColumns(nx::ListBox& analysis, nx::RecordSet& nutrients) {
    // The heading is measured in the table's own font.
    const QFontMetricsF metrics(analysis.font());
    nutrients.MoveFirst();
    for (int column = FirstNutrientColumn; column <= analysis.ColumnCount() - 1 && !nutrients.Eof();
         ++column) {
        const QString heading = nutrients.Field(QStringLiteral("NutrientName")) +
                                QStringLiteral(" [") + nutrients.Field(QStringLiteral("Unit")) +
                                QStringLiteral("]");
        analysis.SetColumnWidth(column, int(metrics.horizontalAdvance(heading)) + 10);
        analysis.SetHeading(column, heading);
        nutrients.MoveNext();
    }
}

// The weight row, then one row per nutrient: name, "-" (no value yet), unit.
QVector<nx::ListModel::Row> DetailsRows(nx::RecordSet& nutrients) {
    QVector<nx::ListModel::Row> rows;
    rows.reserve(nutrients.RecordCount() + 1);
    rows.append({QStringLiteral("Weight"), QStringLiteral("100"), QStringLiteral("gm")});
    for (nutrients.MoveFirst(); !nutrients.Eof(); nutrients.MoveNext())
        rows.append({nutrients.Field(QStringLiteral("NutrientName")), QStringLiteral("-"),
                     nutrients.Field(QStringLiteral("Unit"))});
    return rows;
}

} // namespace

void Nutrofex::TabPanel1_Open() {
    Analysis->SetHasHeading(true);
    const char* const headings[] = {"Amount",     "Unit",     "Codeletter",
                                    "Codenumber", "Foodname", "Weight [g]"};
    for (int c = 0; c < FirstNutrientColumn; ++c)
        Analysis->SetHeading(c, QString::fromLatin1(headings[c]));
    Analysis->SetColumnWidths(QStringLiteral("90,36,36,36,247,95"));

    if (auto db = nx::OpenFoodDatabaseOrReport(nx::WithBeep::No)) {
        std::optional<nx::RecordSet> nutrients = nx::SelectNutrientSequence(*db);
        db->Close();
        if (nutrients)
            LayOutNutrientColumns(*Analysis, *nutrients);
        else
            nx::ReportDatabaseNotRead(*db, nx::WithBeep::No);
    }

    for (int c = 5; c <= Analysis->ColumnCount() - 1; ++c)
        Analysis->SetColumnAlignment(c, ColumnAlign::Right);
    Analysis->SetColumnAlignment(1, ColumnAlign::Right);
    Analysis->SetColumnAlignment(2, ColumnAlign::Left);
    Analysis->SetColumnAlignment(0, ColumnAlign::Right);
    Analysis->SetColumnAlignment(3, ColumnAlign::Right);

    // A second connection of its own; on any failure DetailsList keeps what it had.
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
