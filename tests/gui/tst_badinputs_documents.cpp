// Diet documents no one should hand the program, opened through "Open Diet": each is refused
// with the message, or read and shown with every row, the row details and every analysis
// working on it. Nothing crashes, the diet on screen is lost only to a document that was read,
// and no file is written or changed by opening one. Documents at and past the limits of a diet
// are opened in a child with a limit on its memory, each of its data rows a ctest of its own.
#include "ChildRun.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ListScreens.h"
#include "ScriptedModals.h"
#include "diet/DietDocument.h"
#include "diet/SavePrompts.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/text/TextNumber.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using nx::test::ScriptedModals;
using Rows = QList<QStringList>;

using nx::test::Bytes;
using nx::test::FirstInsaneCell;
using nx::test::WriteBytes;

namespace {

const QString NotNutrofex = QStringLiteral("This does not appear to be a Nutrofex File.");
const QByteArray Signatures("Kestrelbay\r\nNutrofex 2\r\n");
const Rows SavedDiet{{"150", "gm", "A", "7", "Apple, raw"},
                     {"-", "-", "$", "-20", "End of Breakfast"},
                     {"250", "ml", "AB", "7", "Milk, whole"},
                     {"-", "-", "#", "-100", "End of Day 1"}};

const QStringList AnalysisButtons{
    "AnalyseMealSummary",  "AnalyseMealAverages",        "AnalyseDaySummary",
    "AnalyseDailyAverage", "AnalyseFoodGroupsAsAmounts", "AnalyseFoodGroupsAsPercentages",
    "AnalyseDiet"};

Rows RowsOf(const nx::ListBox* list) {
    return nx::test::RowsOf(list, 5);
}

QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// A food row, a meal marker and a day marker over and over: a long diet of real foods.
QByteArray ManyRows(int count) {
    const QByteArray lines[] = {"A\t7\t150\tgm\tApple, raw\r\n", "AB\t7\t250\tml\tMilk, whole\r\n",
                                "$\t-20\t-\t-\tEnd of Breakfast\r\n",
                                "#\t-100\t-\t-\tEnd of Day 1\r\n"};
    QByteArray bytes = Signatures;
    bytes.reserve(bytes.size() + count * 32);
    for (int i = 0; i < count; ++i)
        bytes += lines[i % 4];
    return bytes;
}

QByteArray Document(const QList<QByteArray>& rowLines) {
    QByteArray bytes = Signatures;
    for (const QByteArray& line : rowLines)
        bytes += line + "\r\n";
    return bytes;
}

// A file of `size` bytes: each piece written at its place, and holes between them, which read
// as NUL bytes and take no room on disk.
struct Sparse {
    QList<std::pair<qint64, QByteArray>> pieces;
    qint64 size = 0;
};

bool WriteSparse(const QString& path, const Sparse& sparse) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const auto& [at, bytes] : sparse.pieces)
        if (!file.seek(at) || file.write(bytes) != bytes.size())
            return false;
    return file.resize(sparse.size);
}

Sparse Whole(const QByteArray& bytes) {
    return {{{0, bytes}}, bytes.size()};
}

// Rows of a food whose name is NUL bytes, each line in the re-save form and of the given bytes
// without its line end.
Sparse RowsOfBytes(const QList<qint64>& lines) {
    Sparse sparse{{{0, Signatures}}, Signatures.size()};
    for (const qint64 line : lines) {
        sparse.pieces.append({sparse.size, "A\t7\t150\tgm\t"});
        sparse.pieces.append({sparse.size + line - 1, "\t\r\n"});
        sparse.size += line + 2;
    }
    return sparse;
}

// A diet's bytes as the program measures them.
constexpr qint64 MB = qint64(1) << 20;

// The fixture database with 150 nutrients, as many as a full one has, for the foods of
// ManyRows: a table of Nutrient Data that held every cell as a text would need gigabytes.
QString ManyNutrientsSql() {
    QString sql = nx::test::FixtureSql();
    for (int n = 7; n <= 150; ++n) {
        sql +=
            QStringLiteral("INSERT INTO NutrNames VALUES ('Nutrient %1', 'mg', 'N%1', '3', %1);\n")
                .arg(n);
        for (const char* food : {"A7", "AB007"})
            sql += QStringLiteral("INSERT INTO Nutrients VALUES ('%1', 'N%2', '%3');\n")
                       .arg(QLatin1String(food))
                       .arg(n)
                       .arg(n * 1.37);
    }
    return sql;
}

// A line of /proc/self/status in kB ("VmSize", "VmHWM"), or -1.
qint64 StatusKilobytes(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// From now on the process may take `megabytes` more address space, and fails to allocate past
// them. The sanitizer build reserves terabytes of address space, so there the limits of a diet
// alone have to hold.
bool LimitTheAddressSpace(qint64 megabytes) {
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(megabytes);
    return true;
#else
    const qint64 now = StatusKilobytes("VmSize");
    const rlim_t most = rlim_t(now * 1024 + megabytes * MB);
    const rlimit limit{most, most};
    return now > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

// What a child is told: the document, the rows it holds or why it is refused, and the memory it
// may take for it.
constexpr char DocumentSetting[] = "NX_TEST_DOCUMENT";
constexpr char RowsSetting[] = "NX_TEST_ROWS";
constexpr char ReasonSetting[] = "NX_TEST_REASON";
constexpr char MemorySetting[] = "NX_TEST_MEMORY_MB";

// Every file below a folder with its bytes, to tell that nothing was written or changed.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, Bytes(path));
    }
    return files;
}

} // namespace

Q_DECLARE_METATYPE(Sparse)

class TestBadInputDocuments : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    QTemporaryDir dir;
    Nutrofex* w = nullptr;
    QString savedPath;
    QByteArray savedBytes;

    // The window holds a saved, bound, clean diet before every document is opened.
    void openSavedDiet() {
        modals.answerFile(savedPath);
        w->OpenDiet();
        QCOMPARE(RowsOf(w->DietList), SavedDiet);
    }

    // Selects a few rows, then runs the Nutrient Data view and every summary analysis; every
    // number shown must be a plain decimal.
    void exerciseTheDiet() {
        const int count = w->DietList->ListCount();
        for (int r : {0, 1, 2, 3, count / 2, count - 1}) {
            if (r < 0 || r >= count)
                continue;
            w->DietList->SetListIndex(r);
            const QString insane = FirstInsaneCell(w->DetailsList, 1, 1);
            QVERIFY2(insane.isEmpty(), qPrintable(QStringLiteral("details, ") + insane));
        }
        w->DietList->SetListIndex(-1);

        w->TabPanel1->setCurrentIndex(1);
        QString insane = FirstInsaneCell(w->Analysis, 5, w->Analysis->ColumnCount() - 1);
        QVERIFY2(insane.isEmpty(), qPrintable(QStringLiteral("Nutrient Data, ") + insane));
        for (const QString& name : AnalysisButtons) {
            w->findChild<QRadioButton*>(name)->click();
            insane = FirstInsaneCell(w->Summary, 2, w->Summary->ColumnCount() - 1);
            QVERIFY2(insane.isEmpty(), qPrintable(name + QStringLiteral(", ") + insane));
        }
        w->TabPanel1->setCurrentIndex(0);
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
        w = Nutrofex::Instance();
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
        savedPath = dir.filePath(QStringLiteral("saved.nx2"));
        savedBytes = nx::WriteDietDocument(
            QList<nx::DietRowCells>(SavedDiet.begin(), SavedDiet.end()), nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(savedPath, savedBytes));
    }

    void init() { openSavedDiet(); }

    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    // Not a diet document: the message once, and the diet, its binding and every file stay.
    void refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("first signature only") << QByteArray("Kestrelbay\r\n");
        QTest::newRow("first signature without a line end") << QByteArray("Kestrelbay");
        QTest::newRow("binary bytes") << RandomBytes(64 * 1024, 1);
        QTest::newRow("binary bytes after the first signature")
            << QByteArray("Kestrelbay\r\n") + RandomBytes(64 * 1024, 2);
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0');
        QTest::newRow("UTF-16 with a byte-order mark")
            << QByteArray("\xFF\xFEK\0e\0s\0t\0r\0e\0l\0b\0a\0y\0\r\0\n\0", 26);
        QTest::newRow("invalid UTF-8 in a signature") << QByteArray("Kestrelbay\r\nNutrofex\xC0\xA0"
                                                                    "2\r\nA\t7\t1\tgm\tApple\r\n");
        QTest::newRow("a 10 MB first line") << QByteArray(10 * 1024 * 1024, 'K') + "\r\n";
        QTest::newRow("CR-only line ends")
            << QByteArray("Kestrelbay\rNutrofex 2\rA\t7\t150\tgm\tApple, raw\r");
    }

    void refused() {
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath(QStringLiteral("bad.nx2"));
        QVERIFY(WriteBytes(path, bytes));
        const auto files = Snapshot(dir.path());
        modals.answerFile(path);
        w->OpenDiet();
        QCOMPARE(modals.takePrompts(), QStringList{NotNutrofex});
        QCOMPARE(RowsOf(w->DietList), SavedDiet);
        QCOMPARE(w->DietFile, savedPath);
        QVERIFY(w->FileHasGotName);
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(Snapshot(dir.path()), files);
    }

    // Read as a diet: every line is one row, shown as it stands; the details and analyses
    // show numbers only; a Save As writes a file that reads back with every row.
    void readAndShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rowCount");
        QTest::newRow("signatures only") << Signatures << 0;
        QTest::newRow("binary bytes without line feeds")
            << Signatures + RandomBytes(64 * 1024, 3).replace('\n', ' ') << 1;
        QTest::newRow("invalid UTF-8 in a food name and a code")
            << Document({"A\t7\t150\tgm\tApple \xFF\xFE\xC3( \xED\xA0\x80 end",
                         "\xC3\t\x80\t100\tgm\tbroken code", "$\t-20\t-\t-\tEnd of Breakfast"})
            << 3;
        QTest::newRow("a 10 MB food name")
            << Document({"A\t7\t150\tgm\t" + QByteArray(10 * 1024 * 1024, 'x'),
                         "$\t-20\t-\t-\tEnd of Breakfast"})
            << 2;
        // Every view turns the code letters into a key, so 1 MB is enough to show the cost.
        QTest::newRow("a 1 MB code letter")
            << Document({QByteArray(1024 * 1024, 'A') + "\t7\t150\tgm\tLong code",
                         "#\t-100\t-\t-\tEnd of Day 1"})
            << 2;
        QTest::newRow("LF line ends and no final line end")
            << QByteArray("Kestrelbay\nNutrofex 2\nA\t7\t150\tgm\tApple, raw\n"
                          "$\t-20\t-\t-\tEnd of Breakfast")
            << 2;
        QTest::newRow("100,000 rows") << ManyRows(100000) << 100000;
        QTest::newRow("odd amounts")
            << Document({"A\t7\t1e308\tgm\tApple, raw", "AB\t7\t1e308\tml\tMilk, whole",
                         "A\t7\t-5\tgm\tApple, raw", "A\t7\tnan\tgm\tApple, raw",
                         "A\t7\tinf\tml\tApple, raw", "A\t7\t-1e308\tgm\tApple, raw",
                         "A\t7\t1e-400\tgm\tApple, raw", "A\t7\t99999999999999999999999\tgm\tx",
                         "A\t7\t\tgm\tno amount", "A\t7\t12\t\tno unit",
                         "A\t7\t12\tkg\tanother unit", "$\t-20\t-\t-\tEnd of Breakfast",
                         "#\t-100\t-\t-\tEnd of Day 1"})
            << 13;
        QTest::newRow("marker codes out of range")
            << Document({"A\t7\t150\tgm\tApple, raw", "$\t-10\t-\t-\tbefore the first meal",
                         "A\t7\t150\tgm\tApple, raw", "$\t-80\t-\t-\tafter the last meal",
                         "$\t0\t-\t-\tzero", "$\t20\t-\t-\tpositive", "$\t-25\t-\t-\tbetween",
                         "$\tabc\t-\t-\tnot a number", "$\t\t-\t-\tempty", "$\t-1e308\t-\t-\thuge",
                         "$\t-99999999999999999999\t-\t-\tlong", "#\t-5100\t-\t-\tEnd of Day 51",
                         "#\t0\t-\t-\tday zero", "#\t100\t-\t-\tpositive day",
                         "#\t-150\t-\t-\thalf a day", "#\t-1e308\t-\t-\thuge day",
                         "#\tnan\t-\t-\tnan day", "A\t7\t150\tgm\tApple, raw",
                         "#\t-99999999999\t-\t-\tfar day"})
            << 19;
        QTest::newRow("markers with amounts, foods with marker names")
            << Document({"$\t-20\t150\tgm\tEnd of Breakfast", "#\t-100\t5\tml\tEnd of Day 1",
                         "A\t-20\t-\t-\tEnd of Breakfast", "$$\t-20\t-\t-\tdouble", "\t\t\t\t", "",
                         "A\t7\t150\tgm\tApple\textra\tfields"})
            << 7;
    }

    // An amount beyond a number's range is no number: the row's weight and every figure worked
    // out from it show `overflow`, in the totals and an export too, never 0. The amount stays
    // as written and the row beside it is worked out as always.
    void amountBeyondRangeOverflows_data() {
        QTest::addColumn<QByteArray>("amount");
        for (const char* amount : {"1e400", "inf", "1e309", "-1e400"})
            QTest::newRow(amount) << QByteArray(amount);
    }
    void amountBeyondRangeOverflows() {
        QFETCH(QByteArray, amount);
        const QString path = dir.filePath(QStringLiteral("beyond.nx2"));
        const QByteArray bytes =
            Document({"A\t7\t" + amount + "\tgm\tApple, raw", "A\t7\t150\tgm\tApple, raw",
                      "$\t-20\t-\t-\tEnd of Breakfast", "#\t-100\t-\t-\tEnd of Day 1"});
        QVERIFY(WriteBytes(path, bytes));
        modals.answerFile(path);
        w->OpenDiet();
        QCOMPARE(w->DietList->Cell(0, 0), QString::fromLatin1(amount));
        const QString mark = QStringLiteral("overflow");

        // Weight and energy of the row, of the plain row, and the meal's and day's totals.
        const QStringList expected{mark, mark, "150", "327", " ", mark, " ", mark};
        QStringList details;
        for (int r = 0; r < 4; ++r) {
            w->DietList->SetListIndex(r);
            details << w->DetailsList->Cell(0, 1) << w->DetailsList->Cell(1, 1);
        }
        QCOMPARE(details, expected);
        w->DietList->SetListIndex(-1);

        w->TabPanel1->setCurrentIndex(1);
        QStringList nutrientData;
        for (int r = 0; r < 4; ++r)
            nutrientData << w->Analysis->Cell(r, 5) << w->Analysis->Cell(r, 6);
        QCOMPARE(nutrientData, (QStringList{mark, mark, "150", "327.000", mark, mark, mark, mark}));
        // Energy in the first column of each summary that holds the row: the meal, the day,
        // breakfasts, days, fruit.
        const std::pair<QRadioButton*, int> summaries[] = {{w->AnalyseMealSummary, 2},
                                                           {w->AnalyseDaySummary, 2},
                                                           {w->AnalyseMealAverages, 3},
                                                           {w->AnalyseDailyAverage, 2},
                                                           {w->AnalyseFoodGroupsAsAmounts, 2}};
        for (const auto& [button, column] : summaries) {
            button->click();
            QVERIFY2(w->Summary->Cell(0, column) == mark, qPrintable(button->text()));
        }

        w->AnalyseDiet->click();
        const QString csv = dir.filePath(QStringLiteral("beyond.csv"));
        modals.answerFile(csv);
        w->ExportTable->click();
        modals.takeDialogs();
        const QByteArray exported = Bytes(csv);
        QVERIFY2(exported.contains("\"" + amount +
                                   "\",\"gm\",\"A\",\"7\",\"Apple, raw\","
                                   "\"overflow\",\"overflow\""),
                 exported.constData());
        w->TabPanel1->setCurrentIndex(0);
        QCOMPARE(Bytes(path), bytes);
        QVERIFY(QFile::remove(csv) && QFile::remove(path));
    }

    // Each data row opens its document in a child whose memory is limited.
    void documentsAtAndPastTheLimits_data() {
        QTest::addColumn<Sparse>("document");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("reason"); // none: read
        QTest::addColumn<int>("megabytes");  // what opening it may take
        const QString tooManyRows =
            QStringLiteral("It has more than 100,000 rows, the most a diet can have.");
        const QString tooLarge =
            QStringLiteral("It holds more than 64 MB, the most a diet file can hold.");
        const QString lineThree =
            QStringLiteral("Line 3 is longer than 40 MB, the most a diet row can hold.");
        const qint64 half = 64 * MB - Signatures.size() - (40 * MB + 2) - 2;

        Sparse huge = Whole(Signatures + "A\t003\t10\tgm\tx");
        huge.size = 1500000000;
        QTest::newRow("a line of 1.5 GB") << huge << 0 << tooLarge << 128;
        QTest::newRow("2,000,000 empty lines")
            << Whole(Signatures + QByteArray(2000000, '\n')) << 0 << tooManyRows << 128;
        QTest::newRow("4,000,000 empty lines")
            << Whole(Signatures + QByteArray(4000000, '\n')) << 0 << tooManyRows << 128;
        QTest::newRow("a row of 20 MB of TABs")
            << Whole(Signatures + "A\t7\t150\tgm\tApple, raw" + QByteArray(20 * MB, '\t') + "\n")
            << 1 << QString() << 128;
        QTest::newRow("a food name of 4 MB")
            << Whole(Signatures + "A\t7\t150\tgm\t" + QByteArray(4 * MB, 'x') + "\r\n") << 1
            << QString() << 128;
        // A diet of real foods at the row limit, every analysis shown: a meal summary of 25,000
        // meals takes most of it.
        QTest::newRow("rows: 100,000") << Whole(ManyRows(100000)) << 100000 << QString() << 1024;
        QTest::newRow("rows: 100,001") << Whole(ManyRows(100001)) << 0 << tooManyRows << 128;
        // A row holds its text twice while it is read, once as bytes and once as UTF-16.
        QTest::newRow("row: 40 MB") << RowsOfBytes({40 * MB}) << 1 << QString() << 512;
        QTest::newRow("row: 40 MB and a byte")
            << RowsOfBytes({40 * MB + 1}) << 0 << lineThree << 256;
        QTest::newRow("document: 64 MB") << RowsOfBytes({40 * MB, half}) << 2 << QString() << 512;
        QTest::newRow("document: 64 MB and a byte")
            << RowsOfBytes({40 * MB, half + 1}) << 0 << tooLarge << 128;
    }

    void documentsAtAndPastTheLimits() {
        QFETCH(Sparse, document);
        QFETCH(int, rows);
        QFETCH(QString, reason);
        QFETCH(int, megabytes);
        const QString path = dir.filePath(QStringLiteral("limit.nx2"));
        QVERIFY(WriteSparse(path, document));
        QProcessEnvironment settings;
        settings.insert(QLatin1String(DocumentSetting), path);
        settings.insert(QLatin1String(RowsSetting), QString::number(rows));
        settings.insert(QLatin1String(ReasonSetting), reason);
        settings.insert(QLatin1String(MemorySetting), QString::number(megabytes));
        const nx::test::ChildRun run =
            nx::test::RunInChild(QStringLiteral("openTheDocumentHere"), settings);
        QVERIFY(QFile::remove(path));
        QVERIFY2(nx::test::Passed(run), qPrintable(run.Report()));
    }

    void readAndShown() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rowCount);
        const QString path = dir.filePath(QStringLiteral("odd.nx2"));
        QVERIFY(WriteBytes(path, bytes));
        const auto files = Snapshot(dir.path());

        modals.answerFile(path);
        QElapsedTimer timer;
        timer.start();
        w->OpenDiet();
        const qint64 openMs = timer.elapsed();
        QVERIFY2(modals.takePrompts().isEmpty(), "no message for a document that reads");
        QCOMPARE(w->DietList->ListCount(), rowCount);
        QCOMPARE(w->DietFile, path);
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(Snapshot(dir.path()), files);

        timer.restart();
        exerciseTheDiet();
        if (QTest::currentTestFailed())
            return;
        const qint64 analysesMs = timer.elapsed();
        qInfo("opened in %lld ms, details and analyses in %lld ms", openMs, analysesMs);
        QCOMPARE(Snapshot(dir.path()), files);
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));

        // Saved under another name, the diet reads back with every row, and the file it came
        // from and the earlier saved diet are as they were.
        if (rowCount > 0) {
            const Rows shown = RowsOf(w->DietList);
            const QString copy = dir.filePath(QStringLiteral("copy.nx2"));
            modals.answerFile(copy);
            w->SaveDietAs();
            QVERIFY(!w->SaveDietAsCancelled);
            modals.answerFile(copy);
            w->OpenDiet();
            QVERIFY(modals.takePrompts().isEmpty());
            QCOMPARE(w->DietList->ListCount(), rowCount);
            QCOMPARE(RowsOf(w->DietList).size(), shown.size());
            QVERIFY(QFile::remove(copy));
        }
        QCOMPARE(Bytes(path), bytes);
        QCOMPARE(Bytes(savedPath), savedBytes);
    }
};

// In a child: the user has opened a saved diet, added a food to it and not saved; Open Diet,
// "No" to the save prompt, and the document. Either the document's rows are shown and every
// analysis is worked out from them, or the refusal names the limit and the diet stays, bound to
// its file and still unsaved.
class DocumentChecks : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home{false};
    ScriptedModals modals;
    QTemporaryDir dir;

  private slots:
    void openTheDocumentHere() {
        const QString path = qEnvironmentVariable(DocumentSetting);
        const int rows = qEnvironmentVariableIntValue(RowsSetting);
        const QString reason = qEnvironmentVariable(ReasonSetting);
        const qint64 megabytes = qEnvironmentVariableIntValue(MemorySetting);
        QVERIFY(home.isValid() && home.buildDatabase(ManyNutrientsSql()));
        Nutrofex* w = Nutrofex::Instance();
        const QString saved = dir.filePath(QStringLiteral("saved.nx2"));
        QVERIFY(WriteBytes(saved, nx::WriteDietDocument(
                                      QList<nx::DietRowCells>(SavedDiet.begin(), SavedDiet.end()),
                                      nx::DocumentForm::Plain)));
        modals.answerFile(saved);
        w->OpenDiet();
        w->CategoryPopUp->SetListIndex(1);
        w->FoodList->SetListIndex(0);
        w->Amount->SetText(QStringLiteral("150"));
        w->Add_Action();
        const Rows unsaved = RowsOf(w->DietList);
        QCOMPARE(unsaved.size(), SavedDiet.size() + 1);
        QVERIFY(w->DirtyLaundry());

        const qint64 before = StatusKilobytes("VmSize");
        QVERIFY(LimitTheAddressSpace(megabytes));
        modals.answer(nx::AnswerNo);
        modals.answerFile(path);
        w->OpenDiet();
        QStringList expected{QLatin1String(nx::SaveCurrentDietPrompt)};
        if (!reason.isEmpty())
            expected << QStringLiteral("The diet file could not be opened.\n\n%1\n%2")
                            .arg(QDir::toNativeSeparators(path), reason);
        QCOMPARE(modals.takePrompts(), expected);
        if (!reason.isEmpty()) {
            QCOMPARE(RowsOf(w->DietList), unsaved);
            QVERIFY(w->DirtyLaundry());
            QVERIFY(w->FileHasGotName);
            QCOMPARE(w->DietFile, saved);
        } else {
            QCOMPARE(w->DietList->ListCount(), rows);
            QCOMPARE(w->DietFile, path);
            QVERIFY(!w->DirtyLaundry());
            w->TabPanel1->setCurrentIndex(1);
            QCOMPARE(w->Analysis->ListCount(), rows);
            for (const QString& name : AnalysisButtons) {
                w->findChild<QRadioButton*>(name)->click();
                QVERIFY2(w->Summary->ListCount() >= 150 || name == u"AnalyseDiet",
                         qPrintable(name));
            }
        }
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
        qInfo("address space: %lld MB more at its peak",
              (StatusKilobytes("VmPeak") - before) >> 10);
    }
};

int main(int argc, char* argv[]) {
    return nx::test::ScreenTestMain<TestBadInputDocuments, DocumentChecks>(argc, argv);
}
#include "tst_badinputs_documents.moc"
