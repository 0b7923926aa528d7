#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nx::bench {

// Keeps the median of every benchmark (named "<step>/<variant>") while the console shows
// the usual progress.
class MedianCollector : public benchmark::ConsoleReporter {
  public:
    // Plain text: the output is meant to be copied.
    MedianCollector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;

    // Median wall time in milliseconds, or none when the step failed or did not run.
    std::optional<double> median(const std::string& step, const std::string& variant) const;
    std::map<std::string, std::string> errors; // benchmark name -> message

  private:
    std::map<std::string, double> medians_;
};

struct StepRow {
    std::string key;   // the benchmark's step name
    std::string label; // what the table calls it
};

// Prints the table of medians and the goals with their ratios, as Markdown, and tells whether
// every goal was met. peakKilobytes is the maximum resident set size measured separately.
bool PrintTableAndGoals(const MedianCollector& medians, const std::vector<StepRow>& steps,
                        const std::vector<std::string>& summaryKeys,
                        std::optional<long> peakKilobytes);

} // namespace nx::bench
