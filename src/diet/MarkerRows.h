#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The meal and day markers a diet is divided by, as FoodList rows: symbol, code, name.
namespace nx {

class ListBox;

inline constexpr char MealMarkerSymbol[] = "$";
inline constexpr char DayMarkerSymbol[] = "#";
inline constexpr int DayMarkerCount = 50;

// True for "$" and "#": the third cell of a diet row, or the first of a FoodList row, that makes
// it a marker rather than a food.
bool IsMarkerSymbol(const QString& text);

// The seven meal markers, "End of Early Morning" (-10) to "End of During Evening" (-70).
QList<QStringList> MealMarkerRows();

// The fifty day markers: "#", -100 x n, "End of Day n" for n = 1 to 50.
QList<QStringList> DayMarkerRows();

// The rows of the marker kind "$" or "#"; no rows for any other text.
QList<QStringList> MarkerRowsOfKind(const QString& kind);

// Lists the markers of a kind in a list, replacing its rows.
void FillWithMarkerRows(ListBox& list, const QString& kind);

// The marker chooser's entries; the kind of an entry is its text up to the first blank.
QStringList MarkerChooserEntries();
QString MarkerKindOfEntry(const QString& entryText);

} // namespace nx
