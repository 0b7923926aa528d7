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

// Read through the cells as the list shows them, one at a time when the file is made: a
// table's cells may be worked out when asked, and a large one is never copied whole.
nx::ShownTable ReadShownTable(const nx::ListBox& list) {
    nx::ShownTable table;
    table.columnCount = list.ColumnCount();
    for (int c = 0; c < table.columnCount; ++c)
        table.headings << list.Heading(c);
    table.readRows = list.ListCount();
    table.readCell = [&list](int row, int column) { return list.Cell(row, column); };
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

    const QByteArray bytes =
        nx::ExportFileBytes(ReadShownTable(*choice.source), layout, choice.analysisName, dietName);
    // Written whole or not at all: a failed export leaves an earlier file as it was.
    QString error;
    if (!nx::WriteFileSafely(path, bytes, &error))
        nx::MsgBox(ExportFailedMessage(path, error));
}

} // namespace

void Nutrofex::ExportTable_Action() {
    RunExport(*this, nx::ExportLayout::Table);
}

void Nutrofex::ExportData_Action() {
    RunExport(*this, nx::ExportLayout::Data);
}
