#include "analysis/CsvExport.h"

#include <QTest>

using nx::ExportLayout;
using nx::ShownTable;

Q_DECLARE_METATYPE(ExportLayout)
Q_DECLARE_METATYPE(ShownTable)

namespace {

// A "Nutrient Data" table cut down to eight columns; the second row holds fewer cells
// than there are columns, the first row one more than shown.
ShownTable NutrientDataTable() {
    ShownTable table;
    table.headings = {"Amount",   "Unit",       "Codeletter",  "Codenumber",
                      "Foodname", "Weight [g]", "Energy [kJ]", "Fat, \"total\" [g]"};
    table.columnCount = 8;
    table.rows = {
        {"150", "gm", "A", "12", "Apple, raw", "150", "321", "0.3", "hidden"},
        {"-", "-", "$", "-20", "End of Breakfast", "150", "321"},
    };
    return table;
}

// A "Meal Averages" table: two value columns shown, working cells at 10 and 11 hidden.
ShownTable MealAveragesTable() {
    ShownTable table;
    table.headings = {"Nutrient", "Unit", "Early Morning", "Breakfast"};
    table.columnCount = 4;
    QStringList energy{"Energy", "kJ", "0", "321"};
    QStringList salt{"Salt \"NaCl\"", "", "", "1.5"};
    for (QStringList* row : {&energy, &salt}) {
        row->resize(12);
        (*row)[10] = "working";
        (*row)[11] = "2";
    }
    table.rows = {energy, salt};
    return table;
}

ShownTable SummaryWithoutValueColumns() {
    ShownTable table = MealAveragesTable();
    table.columnCount = 2;
    return table;
}

ShownTable SummaryWithoutRows() {
    ShownTable table = MealAveragesTable();
    table.rows.clear();
    return table;
}

ShownTable EmptyDiet() {
    ShownTable table = NutrientDataTable();
    table.rows.clear();
    return table;
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

  private slots:
    void csvLine_data();
    void csvLine();
    void dietName_data();
    void dietName();
    void analysisName_data();
    void analysisName();
    void suggestedFileName_data();
    void suggestedFileName();
    void exportBytes_data();
    void exportBytes();
};

void TestCsvExport::csvLine_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");

    QTest::newRow("plain fields") << QStringList{"150", "gm"} << "\"150\",\"gm\"";
    QTest::newRow("quote and comma")
        << QStringList{"Fat, \"total\"", "x"} << "\"Fat, \"\"total\"\"\",\"x\"";
    QTest::newRow("only a quote") << QStringList{"\""} << "\"\"\"\"";
    QTest::newRow("empty fields kept") << QStringList{"", "a", ""} << "\"\",\"a\",\"\"";
    QTest::newRow("blanks and numbers unchanged")
        << QStringList{" 1.50 ", "0150"} << "\" 1.50 \",\"0150\"";
    QTest::newRow("no fields") << QStringList{} << "";
}

void TestCsvExport::csvLine() {
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    QCOMPARE(nx::CsvLine(fields), line);
}

void TestCsvExport::dietName_data() {
    QTest::addColumn<QString>("dietFileName");
    QTest::addColumn<QString>("dietName");

    QTest::newRow("no file") << ""
                             << "Untitled Diet";
    QTest::newRow("diet document") << "Lunch.nx2"
                                   << "Lunch";
    QTest::newRow("other extension") << "Lunch.text"
                                     << "Lunch.";
    QTest::newRow("four characters") << "a.nx"
                                     << "";
    QTest::newRow("three characters") << "abc"
                                      << "";
    QTest::newRow("character outside the BMP")
        << QString::fromUtf8("ab\xF0\x9F\x8D\x8Exyz") << "ab";
}

void TestCsvExport::dietName() {
    QFETCH(QString, dietFileName);
    QFETCH(QString, dietName);
    QCOMPARE(nx::DietNameForExport(dietFileName), dietName);
}

void TestCsvExport::analysisName_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");

    QTest::newRow("Nutrient Data") << "Nutrient Data"
                                   << "Nutrient Data";
    QTest::newRow("Meal Summary") << "Meal Summary"
                                  << "Meal Summary";
    QTest::newRow("Daily Average") << "Daily Average"
                                   << "Daily Average";
    QTest::newRow("amounts") << "FoodGroups as Amounts"
                             << "Foodgroups as Amounts";
    QTest::newRow("percentages") << "FoodGroups as %"
                                 << "Foodgroup as Percentages";
    QTest::newRow("none chosen") << ""
                                 << "";
}

void TestCsvExport::analysisName() {
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(nx::AnalysisNameForCaption(caption), name);
}

void TestCsvExport::suggestedFileName_data() {
    QTest::addColumn<ExportLayout>("layout");
    QTest::addColumn<QString>("dietFileName");
    QTest::addColumn<QString>("analysisName");
    QTest::addColumn<QString>("suggested");

    QTest::newRow("table of an untitled diet") << ExportLayout::Table << ""
                                               << "Nutrient Data"
                                               << "Untitled Diet Nutrient Data - Table.csv";
    QTest::newRow("data of an untitled diet") << ExportLayout::Data << ""
                                              << "Meal Summary"
                                              << "Untitled Diet Meal Summary.csv";
    QTest::newRow("four-character file name") << ExportLayout::Data << "x.nx"
                                              << "Day Summary"
                                              << " Day Summary.csv";
    QTest::newRow("food groups as percentages") << ExportLayout::Table << "Week.nx2"
                                                << "Foodgroup as Percentages"
                                                << "Week Foodgroup as Percentages - Table.csv";
}

void TestCsvExport::suggestedFileName() {
    QFETCH(ExportLayout, layout);
    QFETCH(QString, dietFileName);
    QFETCH(QString, analysisName);
    QFETCH(QString, suggested);
    QCOMPARE(nx::SuggestedExportFileName(layout, nx::DietNameForExport(dietFileName), analysisName),
             suggested);
}

void TestCsvExport::exportBytes_data() {
    QTest::addColumn<ExportLayout>("layout");
    QTest::addColumn<QString>("analysisName");
    QTest::addColumn<ShownTable>("table");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Nutrient Data as table")
        << ExportLayout::Table << "Nutrient Data" << NutrientDataTable()
        << QByteArray("\"Amount\",\"Unit\",\"Codeletter\",\"Codenumber\",\"Foodname\","
                      "\"Weight [g]\",\"Energy [kJ]\",\"Fat, \"\"total\"\" [g]\"\r\n"
                      "\"150\",\"gm\",\"A\",\"12\",\"Apple, raw\",\"150\",\"321\",\"0.3\"\r\n"
                      "\"-\",\"-\",\"$\",\"-20\",\"End of Breakfast\",\"150\",\"321\",\"\"\r\n");
    QTest::newRow("Nutrient Data as data")
        << ExportLayout::Data << "Nutrient Data" << NutrientDataTable()
        << QByteArray("\"Lunch\",\"Amount\",\"Unit\",\"Codeletter\",\"Codenumber\",\"Foodname\","
                      "\"Weight [g]\",\"Energy [kJ]\",\"Fat, \"\"total\"\" [g]\"\r\n"
                      "\"Lunch\",\"150\",\"gm\",\"A\",\"12\",\"Apple, raw\",\"150\",\"321\","
                      "\"0.3\"\r\n"
                      "\"Lunch\",\"-\",\"-\",\"$\",\"-20\",\"End of Breakfast\",\"150\",\"321\","
                      "\"\"\r\n");
    QTest::newRow("empty diet as table")
        << ExportLayout::Table << "Nutrient Data" << EmptyDiet()
        << QByteArray("\"Amount\",\"Unit\",\"Codeletter\",\"Codenumber\",\"Foodname\","
                      "\"Weight [g]\",\"Energy [kJ]\",\"Fat, \"\"total\"\" [g]\"\r\n");
    QTest::newRow("empty diet as data")
        << ExportLayout::Data << "Nutrient Data" << EmptyDiet()
        << QByteArray("\"Lunch\",\"Amount\",\"Unit\",\"Codeletter\",\"Codenumber\",\"Foodname\","
                      "\"Weight [g]\",\"Energy [kJ]\",\"Fat, \"\"total\"\" [g]\"\r\n");
    QTest::newRow("Meal Averages as table")
        << ExportLayout::Table << "Meal Averages" << MealAveragesTable()
        << QByteArray("\"Nutrient\",\"Unit\",\"Early Morning\",\"Breakfast\"\r\n"
                      "\"Energy\",\"kJ\",\"0\",\"321\"\r\n"
                      "\"Salt \"\"NaCl\"\"\",\"\",\"\",\"1.5\"\r\n");
    QTest::newRow("Meal Averages as data")
        << ExportLayout::Data << "Meal Averages" << MealAveragesTable()
        << QByteArray("\"Diet Name\",\"Meal Averages\",\"Energy [kJ]\",\"Salt \"\"NaCl\"\" []\"\r\n"
                      "\"Lunch\",\"Early Morning\",\"0\",\"\"\r\n"
                      "\"Lunch\",\"Breakfast\",\"321\",\"1.5\"\r\n");
    QTest::newRow("summary without value columns")
        << ExportLayout::Data << "Meal Summary" << SummaryWithoutValueColumns()
        << QByteArray(
               "\"Diet Name\",\"Meal Summary\",\"Energy [kJ]\",\"Salt \"\"NaCl\"\" []\"\r\n");
    QTest::newRow("summary without rows")
        << ExportLayout::Data << "Meal Averages" << SummaryWithoutRows()
        << QByteArray("\"Diet Name\",\"Meal Averages\"\r\n"
                      "\"Lunch\",\"Early Morning\"\r\n"
                      "\"Lunch\",\"Breakfast\"\r\n");
    QTest::newRow("no analysis chosen") << ExportLayout::Data << "" << SummaryWithoutRows()
                                        << QByteArray("\"Diet Name\",\"\"\r\n"
                                                      "\"Lunch\",\"Early Morning\"\r\n"
                                                      "\"Lunch\",\"Breakfast\"\r\n");
}

void TestCsvExport::exportBytes() {
    QFETCH(ExportLayout, layout);
    QFETCH(QString, analysisName);
    QFETCH(ShownTable, table);
    QFETCH(QByteArray, expected);
    const auto lines = layout == ExportLayout::Table
                           ? nx::TableExportLines(table)
                           : nx::DataExportLines(table, analysisName, "Lunch");
    QCOMPARE(nx::CsvFileBytes(lines, "\r\n"), expected);

    // The same file made a line at a time from a table read a cell at a time, as the list
    // shown is read.
    ShownTable read = table;
    read.rows.clear();
    read.readRows = int(table.rows.size());
    read.readCell = [&table](int row, int column) { return table.cell(row, column); };
    QCOMPARE(nx::ExportFileBytes(read, layout, analysisName, "Lunch", "\r\n"), expected);
}

QTEST_APPLESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
