// "Export table" and "Export data": the dialog, the bytes of both layouts for the Nutrient Data
// table and a summary table, Cancel, and files that cannot be written.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using nx::test::ScriptedModals;

namespace {

const QByteArray End(nx::PlatformLineEnd);

// The last `count` fields of a line of the 200-column Nutrient Data table.
QByteArray repeatedField(const char* field, int count) {
    return (",\"" + QByteArray(field) + '"').repeated(count);
}

QByteArray fileBytes(const QString& path) {
    return nx::ReadWholeFile(path).value_or("<none>");
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home; // before the window, which reads the database when it opens
    ScriptedModals modals;
    QTemporaryDir out;
    QTemporaryDir cache; // where a file written in place keeps its backup
    Nutrofex* w = nullptr;

    void setDiet(const QList<QStringList>& rows) { nx::test::SetRows(w->DietList, rows); }
    // A summary as an analysis leaves it: two value columns shown, working cells hidden.
    void fillSummaryByHand() {
        w->Summary->DeleteAllRows();
        w->Summary->SetColumnCount(4);
        const QStringList headings{"Nutrient", "Unit", "Breakfast", "Midday Meal"};
        for (int c = 0; c < headings.size(); ++c)
            w->Summary->SetHeading(c, headings[c]);
        QStringList energy{"Energy", "kJ", "327", "0"};
        QStringList salt{"Salt \"NaCl\", table", "", "1.5", ""};
        for (QStringList* row : {&energy, &salt}) {
            row->resize(12);
            (*row)[10] = QStringLiteral("working");
            (*row)[11] = QStringLiteral("3");
            w->Summary->AddRow(*row);
        }
        w->AnalyseMealAverages->setChecked(true); // chosen without running the analysis
        w->Summary->setVisible(true);
        w->Analysis->setVisible(false);
    }
    // Presses an export button, answering its dialog with `path`; gives the dialog shown.
    ScriptedModals::Dialog exportTo(QPushButton* button, const QString& path) {
        modals.answerFile(path);
        button->click();
        const QList<ScriptedModals::Dialog> dialogs = modals.takeDialogs();
        if (dialogs.size() != 1)
            return {};
        return dialogs.first();
    }
    void verifyDialog(const ScriptedModals::Dialog& dialog, const QString& title,
                      const QString& suggested) {
        QCOMPARE(dialog.kind, QStringLiteral("save"));
        QCOMPARE(dialog.prompt, QStringLiteral("Export Analysis As"));
        QCOMPARE(dialog.title, title);
        QCOMPARE(dialog.suggestedName, suggested);
        QCOMPARE(dialog.filter, QString());
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(out.isValid());
        QVERIFY(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        w = Nutrofex::Instance();
        QVERIFY(modals.takeMessages().isEmpty());
    }

    void init() {
        DietFileName.clear();
        w->TabPanel1->setCurrentIndex(0);
        w->AnalyseDiet->click();
        setDiet({});
        w->SetDirtyLaundry(false);
    }

    void cleanup() {
        QCOMPARE(modals.takeBeeps(), 0);
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    void nutrientDataInBothLayouts() {
        setDiet({{"150", "gm", "A", "7", "Apple, raw"},
                 {"100", "gm", "B", "1", "Toast \"thin\", buttered"},
                 {"-", "-", "$", "-20", "End of Breakfast"}});
        w->TabPanel1->setCurrentIndex(1);

        const QByteArray headings = "\"Amount\",\"Unit\",\"Codeletter\",\"Codenumber\","
                                    "\"Foodname\",\"Weight [g]\",\"Energy [kJ]\",\"Protein [g]\","
                                    "\"Fat [g]\",\"Vitamin C [mg]\",\"Sodium [mg]\",\"Iron [mg]\"" +
                                    repeatedField("", 188);
        const QByteArray apple = "\"150\",\"gm\",\"A\",\"7\",\"Apple, raw\",\"150\",\"327.000\","
                                 "\"0.450\",\"0.300\",\"8.550\",\"1.500\",\"0.150\"" +
                                 repeatedField("", 188);
        const QByteArray toast = "\"100\",\"gm\",\"B\",\"1\",\"Toast \"\"thin\"\", buttered\","
                                 "\"100\",\"1100.000\",\"9.000\",\"3.500\",\"-\",\"-\",\"-\"" +
                                 repeatedField("", 188);
        const QByteArray breakfast =
            "\"-\",\"-\",\"$\",\"-20\",\"End of Breakfast\",\"250\",\"1427.000\",\"9.450\","
            "\"3.800\",\"8.550\",\"1.500\",\"0.150\"" +
            repeatedField("0.000", 188);

        const QString table = out.filePath("table.csv");
        verifyDialog(exportTo(w->ExportTable, table), "Export table",
                     "Untitled Diet Nutrient Data - Table.csv");
        QCOMPARE(fileBytes(table), headings + End + apple + End + toast + End + breakfast + End);

        DietFileName = QStringLiteral("Week.nx2");
        const QString data = out.filePath("data.csv");
        verifyDialog(exportTo(w->ExportData, data), "Export", "Week Nutrient Data.csv");
        const QByteArray week = "\"Week\",";
        QCOMPARE(fileBytes(data), week + headings + End + week + apple + End + week + toast + End +
                                      week + breakfast + End);

        // Exporting reads only: the diet's flag and the table stay as they were.
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(w->Analysis->ListCount(), 3);
    }

    void emptyDietGivesTheHeadingLineAlone() {
        w->TabPanel1->setCurrentIndex(1);
        const QString path = out.filePath("empty.csv");
        exportTo(w->ExportTable, path);
        const QByteArray bytes = fileBytes(path);
        QCOMPARE(bytes.count(End), 1);
        QVERIFY(bytes.startsWith("\"Amount\",\"Unit\","));
        QCOMPARE(bytes.count("\",\""), 199); // 200 fields
    }

    void summaryInBothLayouts() {
        w->TabPanel1->setCurrentIndex(1);
        fillSummaryByHand();
        DietFileName = QStringLiteral("Week.nx2");

        const QString table = out.filePath("summary table.csv");
        verifyDialog(exportTo(w->ExportTable, table), "Export table",
                     "Week Meal Averages - Table.csv");
        QCOMPARE(fileBytes(table), "\"Nutrient\",\"Unit\",\"Breakfast\",\"Midday Meal\"" + End +
                                       "\"Energy\",\"kJ\",\"327\",\"0\"" + End +
                                       "\"Salt \"\"NaCl\"\", table\",\"\",\"1.5\",\"\"" + End);

        const QString data = out.filePath("summary data.csv");
        verifyDialog(exportTo(w->ExportData, data), "Export", "Week Meal Averages.csv");
        QCOMPARE(fileBytes(data),
                 "\"Diet Name\",\"Meal Averages\",\"Energy [kJ]\",\"Salt \"\"NaCl\"\", table []\"" +
                     End + "\"Week\",\"Breakfast\",\"327\",\"1.5\"" + End +
                     "\"Week\",\"Midday Meal\",\"0\",\"\"" + End);
        QCOMPARE(w->Summary->ColumnCount(), 4);
    }

    void suggestedNamesAndCancel_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("dietFileName");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("food groups as %, four-character file name")
            << "AnalyseFoodGroupsAsPercentages"
            << "a.nx" << false << " Foodgroup as Percentages.csv";
        QTest::newRow("food groups as amounts")
            << "AnalyseFoodGroupsAsAmounts"
            << "Week.nx2" << true << "Week Foodgroups as Amounts - Table.csv";
        QTest::newRow("meal summary, untitled") << "AnalyseMealSummary"
                                                << "" << false << "Untitled Diet Meal Summary.csv";
        QTest::newRow("day summary") << "AnalyseDaySummary"
                                     << "Week.nx2" << true << "Week Day Summary - Table.csv";
        QTest::newRow("daily average") << "AnalyseDailyAverage"
                                       << "Week.nx2" << false << "Week Daily Average.csv";
        QTest::newRow("nutrient data, other extension")
            << "AnalyseDiet"
            << "Week.text" << true << "Week. Nutrient Data - Table.csv";
    }

    void suggestedNamesAndCancel() {
        QFETCH(QString, radio);
        QFETCH(QString, dietFileName);
        QFETCH(bool, table);
        QFETCH(QString, suggested);
        w->TabPanel1->setCurrentIndex(1);
        fillSummaryByHand();
        w->findChild<QRadioButton*>(radio)->setChecked(true);
        DietFileName = dietFileName;

        // Cancel: nothing written, nothing said.
        const QStringList filesBefore = QDir(out.path()).entryList(QDir::AllEntries);
        const ScriptedModals::Dialog dialog = exportTo(table ? w->ExportTable : w->ExportData, "");
        verifyDialog(dialog, table ? "Export table" : "Export", suggested);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries), filesBefore);
        QCOMPARE(DietFileName, dietFileName);
    }

    void unwritableTargets_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder that does not exist") << "missing/diet.csv";
        QTest::newRow("a folder") << "folder";
    }

    void unwritableTargets() {
        QFETCH(QString, target);
        QVERIFY(QDir(out.path()).mkpath("folder"));
        const QString path = out.filePath(target);
        exportTo(w->ExportTable, path);
        const QStringList prompts = modals.takePrompts();
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].startsWith("The analysis couldn't be exported to \"" +
                                       QDir::toNativeSeparators(path) + "\"."),
                 qPrintable(prompts[0]));
        QVERIFY(!QFile::exists(out.filePath("missing")));
        QVERIFY(QFileInfo(out.filePath("folder")).isDir());
    }

    void failedWriteKeepsTheEarlierFile() {
#ifdef Q_OS_LINUX
        // Root may write anywhere, so the write is made to fail by a file-size limit.
        const QString path = out.filePath("earlier.csv");
        QVERIFY(nx::WriteFileSafely(path, "earlier"));
        setDiet({{ "150", "gm", "A", "7", "Apple, raw" }});
        w->TabPanel1->setCurrentIndex(1);

        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        modals.answerFile(path);
        w->ExportTable->click();
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        modals.takeDialogs();
        const QStringList prompts = modals.takePrompts();
        // A short write (full disk) must not be committed over the earlier file.
        QCOMPARE(prompts.size(), 1);
        QVERIFY(prompts[0].startsWith("The analysis couldn't be exported to"));
        QCOMPARE(fileBytes(path), QByteArray("earlier"));
        QCOMPARE(QDir(out.path()).entryList({"earlier.csv*"}, QDir::Files),
                 QStringList{"earlier.csv"}); // no temporary file left behind
        QCOMPARE(QDir(cache.path() + "/Nutrofex2").entryList(QDir::Files | QDir::Hidden),
                 QStringList()); // nor a backup
#else
        QSKIP("needs a file-size limit");
#endif
    }

    void exportingAgainReplacesTheFile() {
        const QString path = out.filePath("again.csv");
        setDiet({{"150", "gm", "A", "7", "Apple, raw"}});
        w->TabPanel1->setCurrentIndex(1);
        exportTo(w->ExportTable, path);
        QCOMPARE(fileBytes(path).count(End), 2);

        setDiet({});
        w->TabPanel1->setCurrentIndex(0);
        w->TabPanel1->setCurrentIndex(1);
        exportTo(w->ExportTable, path);
        QCOMPARE(fileBytes(path).count(End), 1);
    }
};

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
