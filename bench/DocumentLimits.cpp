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

// What a child shows after it opened its document: one analysis, as turning to "Analyse Diet"
// with its button chosen shows it (Nutrient Data is worked out for every one), or the export.
constexpr char StepSetting[] = "NX_BENCH_STEP";
constexpr char ExportStep[] = "ExportTable";

struct Step {
    const char* label;
    const char* name; // the radio button, or the export
};
const Step Steps[] = {
    {"Nutrient Data (turn to Analyse Diet)", "AnalyseDiet"},
    {"Meal Summary", "AnalyseMealSummary"},
    {"Meal Averages", "AnalyseMealAverages"},
    {"Day Summary", "AnalyseDaySummary"},
    {"Daily Average", "AnalyseDailyAverage"},
    {"FoodGroups as Amounts", "AnalyseFoodGroupsAsAmounts"},
    {"FoodGroups as %", "AnalyseFoodGroupsAsPercentages"},
    {"Export table (Nutrient Data), after turning to it", ExportStep},
};

// Runs this program on a document, showing `step` after it when there is one; the lines it
// printed, or none when it failed.
QStringList RunChild(const QString& path, const QString& step) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(StepSetting), step);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--document-limit=") + path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// The fields of the first line that begins with `tag`.
QStringList Fields(const QStringList& lines, const QString& tag) {
    for (const QString& line : lines)
        if (line.startsWith(tag + QLatin1Char('\t')))
            return line.split(QLatin1Char('\t'));
    return {};
}

} // namespace

int OpenDocumentAtALimit(Nutrofex& window, BenchModals& modals, const QString& path) {
    QCoreApplication::processEvents();
    ResetPeak();
    modals.openPath = path;
    QElapsedTimer timer;
    timer.start();
    window.OpenDiet();
    const double openMs = timer.nsecsElapsed() / 1e6;
    // A refusal's last line names the limit.
    const QStringList shown = modals.takeUnexpected();
    std::printf("OPEN\t%.1f\t%.0f\t%d\t%s\n", openMs, PeakMegabytes(),
                int(window.DietList->ListCount()),
                qPrintable(shown.isEmpty() ? QString() : shown.last().section('\n', -1)));
    const QByteArray step = qgetenv(StepSetting);
    if (step.isEmpty() || !shown.isEmpty())
        return 0;
    const bool exporting = step == ExportStep;
    auto* button = window.findChild<QRadioButton*>(
        QLatin1String(exporting ? QByteArray("AnalyseDiet") : step));
    if (!button)
        return 1;
    button->setChecked(true);
    QCoreApplication::processEvents();
    if (exporting) {
        window.TabPanel1->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
    ResetPeak();
    timer.restart();
    if (exporting)
        window.ExportTable_Action();
    else
        window.TabPanel1->setCurrentIndex(1);
    QCoreApplication::processEvents(); // the painting after it
    std::printf("STEP\t%.1f\t%.0f\n", timer.nsecsElapsed() / 1e6, PeakMegabytes());
    return modals.takeUnexpected().isEmpty() ? 0 : 1;
}

bool RunDocumentLimits(const QString& folder) {
    bool planned = true;
    std::printf("\nDocuments at and past the limits, each opened in a process of its own\n\n"
                "| Document | Open Diet (ms) | Peak memory (MB) | Result |\n|---|---:|---:|---|\n");
    QStringList steps;
    for (const Case& c : Cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        const QStringList open =
            WriteCase(path, c.file) ? Fields(RunChild(path, {}), "OPEN") : QStringList();
        const int rows = open.value(3).toInt();
        const bool refused = !open.value(4).isEmpty();
        const QString result = open.isEmpty() ? QStringLiteral("failed")
                               : refused      ? QStringLiteral("refused: ") + open.value(4)
                                              : QStringLiteral("%1 rows read").arg(rows);
        std::printf("| %s | %s | %s | %s |\n", c.what, qPrintable(open.value(1)),
                    qPrintable(open.value(2)), qPrintable(result));
        planned =
            planned && !open.isEmpty() && refused == (c.rows == 0) && (refused || rows == c.rows);
        if (c.rows >= 1000)
            for (const Step& step : Steps) {
                const QStringList shown =
                    Fields(RunChild(path, QLatin1String(step.name)), QStringLiteral("STEP"));
                planned = planned && !shown.isEmpty();
                steps << QStringLiteral("| %1 | %2 | %3 |")
                             .arg(QLatin1String(step.label), shown.value(1), shown.value(2));
            }
        QFile::remove(path);
    }
    std::printf("\nEach analysis of the 100,000 rows shown, and painted, in a process of its own "
                "that opened them\n\n| Analysis | Time (ms) | Peak memory (MB) |\n|---|---:|---:|\n"
                "%s\n",
                qPrintable(steps.join(QLatin1Char('\n'))));
    return planned;
}

} // namespace nx::bench
