#include "bench/support/ratio_report.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lanthor_bench {

namespace {

std::vector<Row>& rows() {
  static std::vector<Row> table;
  return table;
}

// What the table shows of one benchmark: the value compared and its text.
struct Figure {
  double value;  // seconds per unit, or bytes per second for throughput
  bool throughput;
  std::string text;
};

std::string formatDuration(double seconds) {
  char buffer[64];
  if (seconds < 1e-6)
    std::snprintf(buffer, sizeof buffer, "%.2f ns", seconds * 1e9);
  else if (seconds < 1e-3)
    std::snprintf(buffer, sizeof buffer, "%.2f µs", seconds * 1e6);
  else
    std::snprintf(buffer, sizeof buffer, "%.2f ms", seconds * 1e3);
  return buffer;
}

std::optional<double> counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  auto it = run.counters.find(name);
  if (it == run.counters.end() || it->second.value <= 0)
    return std::nullopt;
  return it->second.value;
}

Figure figureOf(const benchmark::BenchmarkReporter::Run& run) {
  if (auto bytes = counter(run, "bytes_per_second")) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f GiB/s", *bytes / (1024.0 * 1024 * 1024));
    return {*bytes, true, buffer};
  }
  if (auto items = counter(run, "items_per_second"))
    return {1 / *items, false, formatDuration(1 / *items) + " per item"};
  // Real time per iteration, in the benchmark's own unit.
  double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  return {seconds, false, formatDuration(seconds)};
}

// Keeps the figure of every benchmark that ran, by name: the median when there were
// repetitions, the only run otherwise.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that the table can be read from a pipe.
  RatioReporter() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (median || single)
        figures_.insert_or_assign(run.run_name.function_name, figureOf(run));
    }
  }

  // One table line per case whose two benchmarks both ran.
  void printTable() const {
    for (const auto& [name, ours] : figures_) {
      constexpr std::string_view kOurs = "/ours";
      if (name.size() <= kOurs.size() || !name.ends_with(kOurs))
        continue;
      std::string caseName = name.substr(0, name.size() - kOurs.size());
      auto baseline = figures_.find(caseName + "/baseline");
      const Row* row = rowOf(caseName);
      if (baseline == figures_.end() || !row)
        continue;
      // Time over time, or throughput over throughput.
      double ratio = ours.value / baseline->second.value;
      bool met = row->throughput ? ratio >= row->goal : ratio <= row->goal;
      std::string detail = caseName.substr(row->key.size());
      std::printf("| %s%s%s | %s | %s | %.2f%s | %s %.2f%s | %s |\n", row->title.c_str(),
                  detail.empty() ? "" : ", ", detail.empty() ? "" : detail.substr(1).c_str(),
                  ours.text.c_str(), baseline->second.text.c_str(), ratio,
                  row->throughput ? "" : "×", row->throughput ? "≥" : "≤", row->goal,
                  row->throughput ? "" : "×", met ? "met" : "MISSED");
    }
    std::fflush(stdout);
  }

 private:
  static const Row* rowOf(const std::string& caseName) {
    const Row* best = nullptr;
    for (const Row& row : rows()) {
      bool owns = caseName.starts_with(row.key) &&
                  (caseName.size() == row.key.size() || caseName[row.key.size()] == '/');
      if (owns && (!best || row.key.size() > best->key.size()))
        best = &row;
    }
    return best;
  }

  std::map<std::string, Figure> figures_;
};

}  // namespace

void addRow(Row row) {
  rows().push_back(std::move(row));
}

bool quick() {
  const char* value = std::getenv("LANTHOR_BENCH_QUICK");
  return value && *value && std::string_view(value) != "0";
}

int runMain(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  // A missed goal is shown in the table, not failed: times depend on the machine and its load.
  return 0;
}

}  // namespace lanthor_bench
