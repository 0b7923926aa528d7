// Times the window's handlers on a full-size food database and a 50-day diet, next to SQLite
// computing the same Daily Average in one statement, and checks the ratios against the goals.
#include "BenchModals.h"
#include "DocumentLimits.h"
#include "FoodCatalogue.h"
#include "GenerateDiet.h"
#include "GenerateFoodDatabase.h"
#include "LongTexts.h"
#include "Report.h"
#include "SqlBaseline.h"

#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/PopupMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace nx::bench;

namespace {

struct Options {
    QString cacheDir = QStringLiteral(NX_BENCH_CACHE_DIR);
    int repetitions = 5;
    int noIndexRepetitions = 3;
    std::optional<long> peakKilobytes;
    bool peakMemoryRun = false;
    bool documentLimits = false;
    QString documentLimit; // a child's document
};

struct Variant {
    const char* name;
    int days;
    Indexes indexes;
};
constexpr Variant Ten{"10", 10, Indexes::OnFoodCode};
constexpr Variant Fifty{"50", 50, Indexes::OnFoodCode};
constexpr Variant NoIndex{"noindex", 50, Indexes::None};

struct Analysis {
    const char* key;
    const char* label;
    void (Nutrofex::*handler)();
    QRadioButton* Nutrofex::*button;
};
const Analysis Summaries[] = {
    {"meal_summary", "Meal Summary", &Nutrofex::AnalyseMealSummary_Action,
     &Nutrofex::AnalyseMealSummary},
    {"meal_averages", "Meal Averages", &Nutrofex::AnalyseMealAverages_Action,
     &Nutrofex::AnalyseMealAverages},
    {"day_summary", "Day Summary", &Nutrofex::AnalyseDaySummary_Action,
     &Nutrofex::AnalyseDaySummary},
    {"daily_average", "Daily Average", &Nutrofex::AnalyseDailyAverage_Action,
     &Nutrofex::AnalyseDailyAverage},
    {"foodgroups_amounts", "FoodGroups as Amounts", &Nutrofex::AnalyseFoodGroupsAsAmounts_Action,
     &Nutrofex::AnalyseFoodGroupsAsAmounts},
    {"foodgroups_percent", "FoodGroups as %", &Nutrofex::AnalyseFoodGroupsAsPercentages_Action,
     &Nutrofex::AnalyseFoodGroupsAsPercentages},
};

// Everything the steps share: the generated files and the one main window.
struct World {
    QTemporaryDir temp;
    QString databases[2]; // by Indexes
    QString dataHomes[2];
    QList<nx::DietRowCells> diets[2]; // 10 and 50 days
    QString dietPaths[2];
    QString exportPath;
    BenchModals modals;
    Nutrofex* window = nullptr;
    int loadedDays = -1;

    static int DietSlot(int days) { return days == 10 ? 0 : 1; }

    bool prepare(const Options& options) {
        QDir().mkpath(options.cacheDir);
        const char* files[2] = {"foodcomp-indexed-v1.sqlite", "foodcomp-noindex-v1.sqlite"};
        for (int i = 0; i < 2; ++i) {
            const auto indexes = Indexes(i);
            databases[i] = options.cacheDir + QLatin1Char('/') + QLatin1String(files[i]);
            QString error;
            if (!QFile::exists(databases[i]))
                std::printf("Generating %s ...\n", qPrintable(databases[i]));
            std::fflush(stdout);
            if (!EnsureFoodDatabase(databases[i], indexes, &error)) {
                std::fprintf(stderr, "Cannot generate %s: %s\n", qPrintable(databases[i]),
                             qPrintable(error));
                return false;
            }
            // The program finds its database in <XDG_DATA_HOME>/Nutrofex2/FoodComp.sqlite.
            dataHomes[i] = temp.path() + QStringLiteral("/home%1").arg(i);
            QDir().mkpath(dataHomes[i] + QStringLiteral("/Nutrofex2"));
            if (!QFile::link(databases[i],
                             dataHomes[i] + QStringLiteral("/Nutrofex2/FoodComp.sqlite")))
                return false;
        }
        for (int days : {10, 50}) {
            const int slot = DietSlot(days);
            diets[slot] = GenerateDiet(days);
            dietPaths[slot] = temp.path() + QStringLiteral("/Diet of %1 days.nx2").arg(days);
            if (!WriteDietFile(dietPaths[slot], diets[slot]))
                return false;
        }
        exportPath = temp.path() + QStringLiteral("/export.csv");
        modals.savePath = exportPath;
        useDatabase(Indexes::OnFoodCode);
        window = Nutrofex::Instance();
        settle();
        return true;
    }

    void useDatabase(Indexes indexes) {
        qputenv("XDG_DATA_HOME", dataHomes[int(indexes)].toUtf8());
    }

    static void settle() { QCoreApplication::processEvents(); }

    // The diet in DietList, as the document reader leaves it, without timing the reader.
    void loadDiet(int days) {
        if (loadedDays != days) {
            QVector<nx::ListModel::Row> rows;
            for (const nx::DietRowCells& cells : diets[DietSlot(days)])
                rows.append(nx::ListModel::Row(cells.begin(), cells.end()));
            window->DietList->SetRows(rows);
            window->SetDirtyLaundry(false);
            loadedDays = days;
        }
        settle();
    }

    void prepareVariant(const Variant& variant) {
        useDatabase(variant.indexes);
        loadDiet(variant.days);
    }

    // The Nutrient Data table on the analysis page, as after turning to it.
    void showNutrientData() {
        window->AnalyseDiet->setChecked(true);
        window->AnalyseDiet_Action();
        window->TabPanel1->setCurrentIndex(0);
        window->TabPanel1->setCurrentIndex(1);
        settle();
    }

    int dietRows() const { return loadedDays < 0 ? 0 : int(diets[DietSlot(loadedDays)].size()); }

    // Reports a step that showed a message, or whose result is not what a run of it gives.
    bool check(benchmark::State& state, bool resultOk, const char* what) {
        const QStringList unexpected = modals.takeUnexpected();
        if (!unexpected.isEmpty()) {
            state.SkipWithError(qPrintable(unexpected.join(QStringLiteral("; "))));
            return false;
        }
        if (!resultOk) {
            state.SkipWithError(what);
            return false;
        }
        return true;
    }
};

World* world = nullptr;

std::string Name(const char* step, const Variant& variant) {
    return std::string(step) + "/" + variant.name;
}

void Register(const std::string& name, int repetitions,
              std::function<void(benchmark::State&)> body) {
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void RegisterAll(const Options& options) {
    const Variant variants[] = {Ten, Fifty, NoIndex};
    auto repetitionsOf = [&](const Variant& v) {
        return v.indexes == Indexes::None ? options.noIndexRepetitions : options.repetitions;
    };

    Register("open_diet/50", options.repetitions, [](benchmark::State& state) {
        World& w = *world;
        for (auto _ : state) {
            state.PauseTiming();
            w.useDatabase(Indexes::OnFoodCode);
            w.window->TabPanel1->setCurrentIndex(0);
            w.window->DietList->DeleteAllRows();
            w.window->SetDirtyLaundry(false);
            w.modals.openPath = w.dietPaths[1];
            w.settle();
            state.ResumeTiming();
            w.window->OpenDiet();
            w.settle();
        }
        w.loadedDays = 50;
        w.check(state, w.window->DietList->ListCount() == w.diets[1].size(),
                "the opened diet is not in DietList");
    });

    for (const Variant& variant : variants) {
        Register(Name("nutrient_data", variant), repetitionsOf(variant),
                 [variant](benchmark::State& state) {
                     World& w = *world;
                     w.prepareVariant(variant);
                     w.window->AnalyseDiet->setChecked(true);
                     w.window->AnalyseDiet_Action();
                     for (auto _ : state) {
                         state.PauseTiming();
                         w.window->TabPanel1->setCurrentIndex(0);
                         w.settle();
                         state.ResumeTiming();
                         w.window->TabPanel1->setCurrentIndex(1);
                         w.settle();
                     }
                     w.check(state, w.window->Analysis->ListCount() == w.dietRows(),
                             "Analysis does not hold one row per diet row");
                 });
        for (const Analysis& analysis : Summaries) {
            Register(Name(analysis.key, variant), repetitionsOf(variant),
                     [variant, analysis](benchmark::State& state) {
                         World& w = *world;
                         w.prepareVariant(variant);
                         w.window->TabPanel1->setCurrentIndex(1);
                         (w.window->*analysis.button)->setChecked(true);
                         w.settle();
                         for (auto _ : state) {
                             (w.window->*analysis.handler)();
                             w.settle();
                         }
                         w.check(state, w.window->Summary->ListCount() == NutrientCount,
                                 "Summary does not hold one row per nutrient");
                     });
        }
        Register(Name("day_totals", variant), repetitionsOf(variant),
                 [variant](benchmark::State& state) {
                     World& w = *world;
                     w.prepareVariant(variant);
                     w.window->TabPanel1->setCurrentIndex(0);
                     const auto& diet = w.diets[World::DietSlot(variant.days)];
                     const int row = DayMarkerRow(diet, variant.days);
                     w.settle();
                     for (auto _ : state) {
                         w.window->DietList->SetListIndex(row);
                         w.settle();
                     }
                     w.check(state, w.window->DetailsList->ListCount() > NutrientCount,
                             "DetailsList shows no nutrients");
                 });
        Register(Name("sql_baseline", variant), repetitionsOf(variant),
                 [variant](benchmark::State& state) {
                     World& w = *world;
                     const auto& diet = w.diets[World::DietSlot(variant.days)];
                     QString error;
                     std::vector<NutrientAverage> averages;
                     for (auto _ : state)
                         averages = DailyAverageBySql(w.databases[int(variant.indexes)], diet,
                                                      variant.days, &error);
                     if (!error.isEmpty())
                         state.SkipWithError(qPrintable(error));
                     else if (averages.size() != size_t(NutrientCount))
                         state.SkipWithError("the statement did not give every nutrient");
                 });
    }

    for (const Variant& variant : {Fifty, NoIndex}) {
        Register(Name("food_selection", variant), repetitionsOf(variant),
                 [variant](benchmark::State& state) {
                     World& w = *world;
                     w.prepareVariant(variant);
                     w.window->TabPanel1->setCurrentIndex(0);
                     w.window->CategoryPopUp->SetListIndex(1);
                     w.settle();
                     const int row = w.window->FoodList->ListCount() / 2;
                     for (auto _ : state) {
                         w.window->FoodList->SetListIndex(row);
                         w.settle();
                     }
                     w.check(state, row > 0 && w.window->DetailsList->ListCount() > NutrientCount,
                             "no food of the first category shows its details");
                 });
    }

    const std::pair<const char*, void (Nutrofex::*)()> exports[] = {
        {"export_table/50", &Nutrofex::ExportTable_Action},
        {"export_data/50", &Nutrofex::ExportData_Action}};
    for (const auto& [name, action] : exports)
        Register(name, options.repetitions, [action = action](benchmark::State& state) {
            World& w = *world;
            w.prepareVariant(Fifty);
            w.showNutrientData();
            for (auto _ : state) {
                state.PauseTiming();
                QFile::remove(w.exportPath);
                state.ResumeTiming();
                (w.window->*action)();
            }
            w.check(state, QFile::exists(w.exportPath), "no file was written");
        });

    for (const Variant& variant : {Fifty, NoIndex}) {
        Register(
            Name("full_scan", variant), repetitionsOf(variant), [variant](benchmark::State& state) {
                World& w = *world;
                QString error;
                long long rows = 0;
                for (auto _ : state)
                    rows = FullScanOfNutrients(w.databases[int(variant.indexes)], &error);
                if (rows != (long long)FoodCount * NutrientCount)
                    state.SkipWithError(error.isEmpty() ? "wrong row count" : qPrintable(error));
            });
    }
}

// The state whose peak memory counts: the 50-day diet opened, every analysis shown once.
int PeakMemoryRun() {
    World& w = *world;
    w.modals.openPath = w.dietPaths[1];
    w.window->OpenDiet();
    w.settle();
    w.loadedDays = 50;
    w.showNutrientData();
    for (const Analysis& analysis : Summaries) {
        (w.window->*analysis.button)->setChecked(true);
        (w.window->*analysis.handler)();
        w.settle();
    }
    w.window->DietList->SetListIndex(DayMarkerRow(w.diets[1], 50));
    w.settle();
    const QStringList unexpected = w.modals.takeUnexpected();
    if (!unexpected.isEmpty() || w.window->Analysis->ListCount() != w.diets[1].size()) {
        std::fprintf(stderr, "The memory run did not go as planned: %s\n",
                     qPrintable(unexpected.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("Memory run done: %d diet rows, every analysis shown once.\n",
                int(w.window->DietList->ListCount()));
    return 0;
}

// Takes our own options out of argv; the rest goes to Google Benchmark.
Options ParseOptions(int& argc, char** argv) {
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--cache-dir=")))
            options.cacheDir = arg.section(QLatin1Char('='), 1);
        else if (arg.startsWith(QLatin1String("--repetitions=")))
            options.repetitions = arg.section(QLatin1Char('='), 1).toInt();
        else if (arg.startsWith(QLatin1String("--noindex-repetitions=")))
            options.noIndexRepetitions = arg.section(QLatin1Char('='), 1).toInt();
        else if (arg.startsWith(QLatin1String("--peak-rss-kb=")))
            options.peakKilobytes = arg.section(QLatin1Char('='), 1).toLong();
        else if (arg == QLatin1String("--peak-memory"))
            options.peakMemoryRun = true;
        else if (arg == QLatin1String("--document-limits"))
            options.documentLimits = true;
        else if (arg.startsWith(QLatin1String("--document-limit=")))
            options.documentLimit = arg.section(QLatin1Char('='), 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    options.repetitions = std::max(1, options.repetitions);
    options.noIndexRepetitions = std::max(1, options.noIndexRepetitions);
    return options;
}

} // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" NX_BENCH_OFFSCREEN_CONFIG);
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toUtf8());
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    World theWorld;
    world = &theWorld;
    if (!theWorld.temp.isValid() || !theWorld.prepare(options)) {
        std::fprintf(stderr, "Setting up the benchmark failed.\n");
        return 2;
    }
    if (options.peakMemoryRun)
        return PeakMemoryRun();
    if (!options.documentLimit.isEmpty())
        return OpenDocumentAtALimit(*theWorld.window, theWorld.modals, options.documentLimit);
    if (options.documentLimits)
        return RunDocumentLimits(theWorld.temp.path()) ? 0 : 1;

    RegisterAll(options);
    RegisterLongTexts(options.repetitions);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::vector<StepRow> steps = {{"open_diet", "Open the diet document"},
                                  {"nutrient_data", "Nutrient Data (turn to Analyse Diet)"}};
    std::vector<std::string> summaryKeys;
    for (const Analysis& analysis : Summaries) {
        steps.push_back({analysis.key, analysis.label});
        summaryKeys.push_back(analysis.key);
    }
    steps.insert(steps.end(), {{"day_totals", "Day totals (select the last day marker)"},
                               {"food_selection", "Select a food in the browser"},
                               {"export_table", "Export table (Nutrient Data)"},
                               {"export_data", "Export data (Nutrient Data)"},
                               {"sql_baseline", "SQL baseline: Daily Average in one statement"},
                               {"full_scan", "One full scan of Nutrients"}});
    std::fflush(stdout);
    const bool met = PrintTableAndGoals(collector, steps, summaryKeys, options.peakKilobytes);
    return met ? 0 : 1;
}
