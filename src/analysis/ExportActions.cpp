// "Export table" and "Export data": the shown analysis written to a CSV file.
#include "analysis/CsvExport.h"
#include "diet/DietFileNames.h"
#include "mainwindow/Nutrofex.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Modal.h"

#include <QDir>
#include <QRadioButton>

#include <utility>

namespace {

struct ExportChoice {
    const nx::ListBox* source;
    QString analysisName;
};

// The table and name of the analysis whose radio button is on; the buttons decide, never which
// list happens to be visible.
ExportChoice ChooseExport(const Nutrofex& window) {
    if (window.AnalyseDiet->isChecked())
        return {window.Analysis, QString::fromLatin1(nx::NutrientDataAnalysisName)};
    const std::pair<const QRadioButton*, const char*> names[] = {
        {window.AnalyseDailyAverage, nx::DailyAverageAnalysisName},
        {window.AnalyseDaySummary, nx::DaySummaryAnalysisName},
        {window.AnalyseFoodGroupsAsAmounts, nx::FoodGroupsAsAmountsAnalysisName},
        {window.AnalyseFoodGroupsAsPercentages, nx::FoodGroupsAsPercentagesAnalysisName},
        {window.AnalyseMealAverages, nx::MealAveragesAnalysisName},
        {window.AnalyseMealSummary, nx::MealSummaryAnalysisName},
    };
    ExportChoice choice{window.Summary, QString()};
    for (const auto& [button, name] : names)
        if (button->isChecked())
            choice.analysisName = QString::fromLatin1(name);
    return choice;
}

nx::ShownTable ReadShownTable(const nx::ListBox& list) {
    nx::ShownTable table;
    table.columnCount = list.ColumnCount();
    for (int c = 0; c < table.columnCount; ++c)
        table.headings << list.Heading(c);
    // Through the cells, as the list shows them: a table's cells may be worked out when asked.
    // Empty cells at a row's end are left to read as "".
    table.rows.reserve(list.ListCount());
    QStringList cells;
    for (int r = 0; r < list.ListCount(); ++r) {
        cells.clear();
        for (int c = 0; c < table.columnCount; ++c)
            cells << list.Cell(r, c);
        qsizetype used = cells.size();
        while (used > 0 && cells[used - 1].isEmpty())
            --used;
        table.rows.append(cells.first(used));
    }
    return table;
}

// Says which file failed and why; the earlier file, if any, is still there.
QString ExportFailedMessage(const QString& path, const QString& reason) {
    QString message = QStringLiteral("The analysis couldn't be exported to \"%1\".")
                          .arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        message += QStringLiteral("\n\n") + reason;
    return message;
}

void RunExport(const Nutrofex& window, nx::ExportLayout layout) {
    const QString dietName = nx::DietNameForExport(DietFileName);
    const ExportChoice choice = ChooseExport(window);
    const QString title = QString::fromLatin1(
        layout == nx::ExportLayout::Table ? nx::TableExportTitle : nx::DataExportTitle);
    nx::SaveDialogRequest request;
    request.prompt = QString::fromLatin1(nx::ExportPromptText);
    request.suggestedName = nx::SuggestedExportFileName(layout, dietName, choice.analysisName);
    request.title = title;
    request.folder = nx::DietDialogFolder(window.DietFile);
    const QString path = nx::GetSaveFolderItem(request);
    if (path.isEmpty())
        return;

    const nx::ShownTable table = ReadShownTable(*choice.source);
    const QList<QStringList> lines =
        layout == nx::ExportLayout::Table
            ? nx::TableExportLines(table)
            : nx::DataExportLines(table, choice.analysisName, dietName);
    // Written whole or not at all: a failed export leaves an earlier file as it was.
    QString error;
    if (!nx::WriteFileSafely(path, nx::CsvFileBytes(lines), &error))
        nx::MsgBox(ExportFailedMessage(path, error));
}

} // namespace

void Nutrofex::ExportTable_Action() {
    RunExport(*this, nx::ExportLayout::Table);
}

void Nutrofex::ExportData_Action() {
    RunExport(*this, nx::ExportLayout::Data);
}
