#include "diet/MarkerRows.h"

#include "platform/lists/ListBox.h"

#include "platform/text/TextNumber.h"

namespace nx {

bool IsMarkerSymbol(const QString& text) {
    return TextEquals(text, QLatin1String(MealMarkerSymbol)) ||
           TextEquals(text, QLatin1String(DayMarkerSymbol));
}

QList<QStringList> MealMarkerRows() {
    static const char* const names[] = {"End of Early Morning",    "End of Breakfast",
                                        "End of During Morning",   "End of Midday Meal",
                                        "End of During Afternoon", "End of Evening Meal",
                                        "End of During Evening"};
    QList<QStringList> rows;
    int mealKind = 1;
    for (const char* name : names) {
        rows.append({QLatin1String(MealMarkerSymbol), QString::number(-10 * mealKind),
                     QString::fromLatin1(name)});
        ++mealKind;
    }
    return rows;
}

QList<QStringList> DayMarkerRows() {
    QList<QStringList> rows;
    rows.reserve(DayMarkerCount);
    for (int day = 1; day <= DayMarkerCount; ++day)
        rows.append({QLatin1String(DayMarkerSymbol), QString::number(-100 * day),
                     QStringLiteral("End of Day ") + QString::number(day)});
    return rows;
}

QList<QStringList> MarkerRowsOfKind(const QString& kind) {
    if (TextEquals(kind, QLatin1String(MealMarkerSymbol)))
        return MealMarkerRows();
    if (TextEquals(kind, QLatin1String(DayMarkerSymbol)))
        return DayMarkerRows();
    return {};
}

QStringList MarkerChooserEntries() {
    return {QString(), QStringLiteral("$ End of Meal Markers"),
            QStringLiteral("# End of Day Markers")};
}

QString MarkerKindOfEntry(const QString& entryText) {
    return entryText.section(QLatin1Char(' '), 0, 0);
}

void FillWithMarkerRows(ListBox& list, const QString& kind) {
    QVector<ListModel::Row> rows;
    for (const QStringList& marker : MarkerRowsOfKind(kind))
        rows.append(ListModel::Row(marker.begin(), marker.end()));
    list.SetRows(std::move(rows));
}

} // namespace nx
