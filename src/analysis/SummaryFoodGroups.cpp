#include "analysis/SummaryFoodGroups.h"

#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

#include <cmath>

namespace nx {

int CategoryValueColumn(const QString& catColumn, int categoryCount) {
    // Checked as a number first, so a huge value never reaches the conversion to int.
    const double column = Val(catColumn) + 1.0;
    if (!(column >= SummaryFirstValueColumn && column < categoryCount + 2.0))
        return -1;
    return int(column);
}

bool FoodGroupAnalysis::layout(SummaryTable& table, const QVector<ListModel::Row>&,
                               SqliteDatabase* db) {
    std::optional<RecordSet> categories = SelectCategoriesByCode(*db);
    if (!categories)
        return false;
    const int name = categories->ColumnIndex(QStringLiteral("CategoryName"));
    categoryCount_ = categories->RecordCount();
    for (int k = 1; k <= categoryCount_; ++k) {
        table.setHeading(k + 1, categories->Value(k - 1, name));
        table.alignOnDecimal(k + 1);
    }
    table.setColumnCount(categoryCount_ + 2);
    return true;
}

std::optional<SummaryTarget> FoodGroupAnalysis::target(const FoodFacts& food, SqliteDatabase& db) {
    if (!food.names)
        return std::nullopt;
    const QString group = food.nameField(QStringLiteral("CatGroup"));
    auto known = columnByGroup_.constFind(group);
    if (known == columnByGroup_.constEnd()) {
        std::optional<RecordSet> category = SelectCategory(db, group);
        if (!category)
            return std::nullopt;
        const QString catColumn =
            category->Value(0, category->ColumnIndex(QStringLiteral("CatColumn")));
        known = columnByGroup_.insert(group, CategoryValueColumn(catColumn, categoryCount_));
    }
    return SummaryTarget{known.value(), -1};
}

void FoodGroupAnalysis::finalPass(SummaryTable& table) {
    if (percentages_)
        PercentagePass(table);
}

void PercentagePass(SummaryTable& table) {
    const QString pattern = QStringLiteral("######.0");
    const QString mark = QString::fromLatin1(NotFiniteMark);
    for (int r = 0; r < table.rowCount(); ++r) {
        // The shares are of the amounts as the table shows them.
        double sum = 0.0;
        bool finite = true;
        for (int c = SummaryFirstValueColumn; c < table.columnCount(); ++c) {
            const QString shown = table.text(r, c);
            finite = finite && !IsNotFiniteMark(shown);
            sum += Val(shown);
        }
        // Shares of a sum that is no number are no numbers either, each group's included.
        if (!finite || !std::isfinite(sum)) {
            for (int c = SummaryFirstValueColumn; c < table.columnCount(); ++c)
                table.setText(r, c, mark);
            continue;
        }
        if (!(sum > 0.0))
            continue;
        for (int c = SummaryFirstValueColumn; c < table.columnCount(); ++c)
            table.setText(r, c, FormatFigure(Val(table.text(r, c)) / sum * 100.0, pattern));
    }
}

} // namespace nx
