#pragma once

#include "platform/files/SafeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace nx {

inline constexpr char ExportPromptText[] = "Export Analysis As";
inline constexpr char TableExportTitle[] = "Export table";
inline constexpr char DataExportTitle[] = "Export";
inline constexpr char UntitledDietName[] = "Untitled Diet";

// The analysis names written into export files and suggested file names.
inline constexpr char NutrientDataAnalysisName[] = "Nutrient Data";
inline constexpr char MealSummaryAnalysisName[] = "Meal Summary";
inline constexpr char MealAveragesAnalysisName[] = "Meal Averages";
inline constexpr char DaySummaryAnalysisName[] = "Day Summary";
inline constexpr char DailyAverageAnalysisName[] = "Daily Average";
inline constexpr char FoodGroupsAsAmountsAnalysisName[] = "Foodgroups as Amounts";
inline constexpr char FoodGroupsAsPercentagesAnalysisName[] = "Foodgroup as Percentages";

// The table an export reads, as the list box holds it: columns 0 to columnCount - 1 are
// exported; a missing heading or cell reads as "" and cells beyond columnCount (the hidden
// working columns of the average analyses) are never written. Its cells are held as rows, or
// read one at a time from the list that shows them, so a large table is never copied whole.
struct ShownTable {
    QStringList headings;
    int columnCount = 0;
    QList<QStringList> rows;
    int readRows = 0;
    std::function<QString(int row, int column)> readCell;

    QString heading(int column) const { return headings.value(column); }
    int rowCount() const { return readCell ? readRows : int(rows.size()); }
    QString cell(int row, int column) const {
        return readCell ? readCell(row, column) : rows.value(row).value(column);
    }
};

enum class ExportLayout { Table, Data };

// Every field in double quotes, inner quotes doubled, joined by commas; no line end.
QString CsvLine(const QStringList& fields);

// DietFileName without its last four characters (".nx2"), or "Untitled Diet" when empty.
QString DietNameForExport(const QString& dietFileName);

// The name an analysis goes by in exports, from the caption of its radio button; the two
// food-group analyses are named differently from their captions.
QString AnalysisNameForCaption(const QString& radioCaption);

// "<diet> <analysis> - Table.csv" or "<diet> <analysis>.csv".
QString SuggestedExportFileName(ExportLayout layout, const QString& dietName,
                                const QString& analysisName);

// Takes the fields of one export line at a time.
using ExportLineSink = std::function<void(const QStringList& fields)>;

// The field lists of "Export table": the headings, then one line per row.
void EachTableExportLine(const ShownTable& table, const ExportLineSink& take);
QList<QStringList> TableExportLines(const ShownTable& table);

// The field lists of "Export data": for "Nutrient Data" the table with the diet name in
// front of every line; for a summary analysis the table turned on its side, one line per
// value column.
void EachDataExportLine(const ShownTable& table, const QString& analysisName,
                        const QString& dietName, const ExportLineSink& take);
QList<QStringList> DataExportLines(const ShownTable& table, const QString& analysisName,
                                   const QString& dietName);

// The export file: each field list as one CSV line ended by lineEnd, UTF-8 without a BOM.
QByteArray CsvFileBytes(const QList<QStringList>& lines,
                        const QByteArray& lineEnd = PlatformLineEnd);

// The export file of a table in a layout, made a line at a time: only the file's bytes are held.
QByteArray ExportFileBytes(const ShownTable& table, ExportLayout layout,
                           const QString& analysisName, const QString& dietName,
                           const QByteArray& lineEnd = PlatformLineEnd);

} // namespace nx
