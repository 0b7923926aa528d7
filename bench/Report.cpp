#include "Report.h"

#include <cstdio>

namespace nx::bench {

namespace {

constexpr const char* Variants[] = {"10", "50", "noindex"};

std::string Millis(std::optional<double> ms) {
    if (!ms)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *ms);
    return text;
}

struct Goal {
    std::string what;
    std::optional<double> ratio;
    double limit;
};

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
    if (!a || !b || *b <= 0)
        return std::nullopt;
    return *a / *b;
}

} // namespace

void MedianCollector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred)
            errors[run.benchmark_name()] = run.error_message;
        else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            medians_[run.run_name.function_name] = run.GetAdjustedRealTime() /
                                                   benchmark::GetTimeUnitMultiplier(run.time_unit) *
                                                   1000.0;
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> MedianCollector::median(const std::string& step,
                                              const std::string& variant) const {
    const auto it = medians_.find(step + "/" + variant);
    if (it == medians_.end() || errors.count(step + "/" + variant))
        return std::nullopt;
    return it->second;
}

bool PrintTableAndGoals(const MedianCollector& medians, const std::vector<StepRow>& steps,
                        const std::vector<std::string>& summaryKeys,
                        std::optional<long> peakKilobytes) {
    std::printf("\nMedian wall time in milliseconds\n\n");
    std::printf("| Step | 10 days | 50 days | 50 days, no index |\n|---|---:|---:|---:|\n");
    for (const StepRow& step : steps) {
        std::printf("| %s |", step.label.c_str());
        for (const char* variant : Variants) {
            const auto ms = medians.median(step.key, variant);
            std::printf(" %s |", ms ? Millis(ms).c_str() : "");
        }
        std::printf("\n");
    }

    const auto baseline = medians.median("sql_baseline", "50");
    const auto fullScan = medians.median("full_scan", "noindex");
    std::vector<Goal> goals;
    std::vector<std::string> analyses = {"nutrient_data"};
    analyses.insert(analyses.end(), summaryKeys.begin(), summaryKeys.end());
    auto label = [&](const std::string& key) {
        for (const StepRow& step : steps)
            if (step.key == key)
                return step.label;
        return key;
    };
    for (const std::string& key : analyses)
        goals.push_back({label(key) + ", 50 days / SQL baseline",
                         Ratio(medians.median(key, "50"), baseline),
                         key == "nutrient_data" ? 2.0 : 1.0});
    for (const std::string& key : analyses)
        goals.push_back({label(key) + ", 50 days / 10 days",
                         Ratio(medians.median(key, "50"), medians.median(key, "10")), 6.0});
    for (const std::string& key : analyses)
        goals.push_back({label(key) + ", no index / full scan of Nutrients",
                         Ratio(medians.median(key, "noindex"), fullScan), 3.0});

    bool met = true;
    std::printf("\nGoals\n\n| Ratio | Measured | Goal | |\n|---|---:|---:|---|\n");
    for (const Goal& goal : goals) {
        const bool ok = goal.ratio && *goal.ratio <= goal.limit;
        met = met && ok;
        char measured[32] = "n/a";
        if (goal.ratio)
            std::snprintf(measured, sizeof measured, "%.2f", *goal.ratio);
        std::printf("| %s | %s | <= %.1f | %s |\n", goal.what.c_str(), measured, goal.limit,
                    ok ? "met" : "MISSED");
    }
    if (peakKilobytes) {
        const double megabytes = double(*peakKilobytes) / 1024.0;
        const bool ok = megabytes < 200.0;
        met = met && ok;
        std::printf("| Peak memory, 50-day diet, every analysis shown (MB) | %.1f | < 200 | %s |\n",
                    megabytes, ok ? "met" : "MISSED");
    } else {
        std::printf("| Peak memory | not measured (run scripts/bench) | < 200 MB | |\n");
    }
    for (const auto& [name, message] : medians.errors) {
        std::printf("\nFAILED %s: %s", name.c_str(), message.c_str());
        met = false;
    }
    std::printf("\n%s\n", met ? "Every goal is met." : "At least one goal is missed.");
    return met;
}

} // namespace nx::bench
