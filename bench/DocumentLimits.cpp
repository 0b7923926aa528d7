#include "DocumentLimits.h"

#include "GenerateDiet.h"

#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>

namespace nx::bench {

namespace {

constexpr qint64 MB = qint64(1) << 20;
const QByteArray Signatures("Kestrelbay\nNutrofex 2\n");

struct Case {
    const char* what;
    const char* file;
    int rows; // what a reading gives; 0 where a limit refuses the document
};

// Writes a document of `size` bytes from pieces at their places; the rest are holes, NUL bytes
// that take no disk.
bool WriteSparse(const QString& path, const QList<std::pair<qint64, QByteArray>>& pieces,
                 qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const auto& [at, bytes] : pieces)
        if (!file.seek(at) || file.write(bytes) != bytes.size())
            return false;
    return file.resize(size);
}

// Rows of a food named by NUL bytes, each line in the re-save form of `bytes` bytes.
bool WriteLongRows(const QString& path, const QList<qint64>& lines) {
    QList<std::pair<qint64, QByteArray>> pieces{{0, Signatures}};
    qint64 size = Signatures.size();
    for (const qint64 line : lines) {
        pieces.append({size, "A\t7\t150\tgm\t"});
        pieces.append({size + line - 1, "\t\n"});
        size += line + 1;
    }
    return WriteSparse(path, pieces, size);
}

// The first `rows` rows of a diet of real foods, seven meals a day.
bool WriteRealDiet(const QString& path, int rows) {
    QList<DietRowCells> diet = GenerateDiet(rows / 35 + 1);
    diet.resize(rows);
    return WriteDietFile(path, diet);
}

bool WriteWhole(const QString& path, const QByteArray& bytes) {
    return WriteSparse(path, {{0, bytes}}, bytes.size());
}

bool WriteCase(const QString& path, const QByteArray& file) {
    const qint64 half = 64 * MB - Signatures.size() - (40 * MB + 1) - 1;
    if (file == "rows-100000.nx2")
        return WriteRealDiet(path, 100000);
    if (file == "rows-100001.nx2")
        return WriteRealDiet(path, 100001);
    if (file == "row-40MB.nx2")
        return WriteLongRows(path, {40 * MB});
    if (file == "row-40MB-1.nx2")
        return WriteLongRows(path, {40 * MB + 1});
    if (file == "document-64MB.nx2")
        return WriteLongRows(path, {40 * MB, half});
    if (file == "document-64MB-1.nx2")
        return WriteLongRows(path, {40 * MB, half + 1});
    if (file == "line-1.5GB.nx2")
        return WriteSparse(path, {{0, Signatures + "A\t003\t10\tgm\tx"}}, 1500000000);
    if (file == "empty-lines-4000000.nx2")
        return WriteWhole(path, Signatures + QByteArray(4000000, '\n'));
    if (file == "tabs-20MB.nx2")
        return WriteWhole(path,
                          Signatures + "A\t7\t150\tgm\tApple" + QByteArray(20 * MB, '\t') + '\n');
    return false;
}

const Case Cases[] = {
    {"100,000 rows of real foods (the row limit)", "rows-100000.nx2", 100000},
    {"100,001 rows", "rows-100001.nx2", 0},
    {"a row of 40 MB (the row limit)", "row-40MB.nx2", 1},
    {"a row of 40 MB and a byte", "row-40MB-1.nx2", 0},
    {"64 MB: rows of 40 and 24 MB (the document limit)", "document-64MB.nx2", 2},
    {"64 MB and a byte", "document-64MB-1.nx2", 0},
    {"a line of 1.5 GB, sparse", "line-1.5GB.nx2", 0},
    {"4,000,000 empty lines", "empty-lines-4000000.nx2", 0},
    {"a row of 20 MB of TABs", "tabs-20MB.nx2", 1},
};

// The process's peak resident memory since the last reset, in MB; a reset makes the peak the
// memory resident now.
double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Analysis {
    const char* label;
    const char* button;
};
const Analysis Analyses[] = {
    {"Nutrient Data (turn to Analyse Diet)", "AnalyseDiet"},
    {"Meal Summary", "AnalyseMealSummary"},
    {"Meal Averages", "AnalyseMealAverages"},
    {"Day Summary", "AnalyseDaySummary"},
    {"Daily Average", "AnalyseDailyAverage"},
    {"FoodGroups as Amounts", "AnalyseFoodGroupsAsAmounts"},
    {"FoodGroups as %", "AnalyseFoodGroupsAsPercentages"},
};

} // namespace

int OpenDocumentAtALimit(Nutrofex& window, BenchModals& modals, const QString& path) {
    QCoreApplication::processEvents();
    ResetPeak();
    modals.openPath = path;
    QElapsedTimer timer;
    timer.start();
    window.OpenDiet();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const QStringList shown = modals.takeUnexpected();
    std::printf(
        "OPEN\t%.1f\t%.0f\t%d\t%s\n", openMs, PeakMegabytes(), int(window.DietList->ListCount()),
        qPrintable(shown.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (!shown.isEmpty() || window.DietList->ListCount() < 1000)
        return 0;
    // Each analysis as the user shows it, with the painting after it.
    for (const Analysis& analysis : Analyses) {
        QCoreApplication::processEvents();
        ResetPeak();
        timer.restart();
        if (QByteArray(analysis.button) == "AnalyseDiet") {
            window.TabPanel1->setCurrentIndex(1);
        } else {
            window.findChild<QRadioButton*>(QLatin1String(analysis.button))->click();
        }
        QCoreApplication::processEvents();
        std::printf("ANALYSIS\t%s\t%.1f\t%.0f\n", analysis.label, timer.nsecsElapsed() / 1e6,
                    PeakMegabytes());
    }
    // The export of the whole table, which holds every cell's text at once.
    window.AnalyseDiet->click();
    QCoreApplication::processEvents();
    ResetPeak();
    timer.restart();
    window.ExportTable_Action();
    std::printf("ANALYSIS\tExport table (Nutrient Data)\t%.1f\t%.0f\n",
                timer.nsecsElapsed() / 1e6, PeakMegabytes());
    return modals.takeUnexpected().isEmpty() ? 0 : 1;
}

bool RunDocumentLimits(const QString& folder) {
    bool planned = true;
    std::printf("\nDocuments at and past the limits (each opened in a process of its own)\n\n"
                "| Document | Open Diet (ms) | Peak memory (MB) | Result |\n|---|---:|---:|---|\n");
    QStringList analyses;
    for (const Case& c : Cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        if (!WriteCase(path, c.file)) {
            std::printf("| %s | | | could not be written |\n", c.what);
            planned = false;
            continue;
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--document-limit=") + path});
        const bool ended = child.waitForFinished(-1) && child.exitCode() == 0;
        QFile::remove(path);
        QString result = QStringLiteral("failed");
        for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.value(0) == u"OPEN") {
                const int rows = f.value(3).toInt();
                result = f.value(4).isEmpty() ? QStringLiteral("%1 rows read").arg(rows)
                                              : QStringLiteral("refused: ") + f.value(4);
                planned = planned && ended && rows == (c.rows ? c.rows : rows) &&
                          f.value(4).isEmpty() == (c.rows > 0);
                std::printf("| %s | %s | %s | %s |\n", c.what, qPrintable(f.value(1)),
                            qPrintable(f.value(2)), qPrintable(result));
            } else if (f.value(0) == u"ANALYSIS") {
                analyses
                    << QStringLiteral("| %1 | %2 | %3 |").arg(f.value(1), f.value(2), f.value(3));
            }
        }
        if (result == u"failed") {
            std::printf("| %s | | | the child failed |\n", c.what);
            planned = false;
        }
    }
    std::printf("\nEach analysis of the 100,000 rows, shown and painted, and an export\n\n"
                "| Analysis | Time (ms) | Peak memory (MB) |\n|---|---:|---:|\n%s\n",
                qPrintable(analyses.join(QLatin1Char('\n'))));
    return planned && analyses.size() == int(std::size(Analyses)) + 1;
}

} // namespace nx::bench
