#include "support/comparison_report.h"

#include <unistd.h>

#include <cstdio>

namespace bench {

namespace {
benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
  return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                               : benchmark::ConsoleReporter::OO_Tabular;
}
}  // namespace

CollectingReporter::CollectingReporter(const char* counter, double scale)
    : ConsoleReporter(ConsoleOptions()), m_counter(counter), m_scale(scale) {}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    auto counter = run.counters.find(m_counter);
    if (counter == run.counters.end()) continue;
    m_values[run.run_name.function_name] = counter->second.value * m_scale;
  }
}

double CollectingReporter::Get(const std::string& runName) const {
  auto found = m_values.find(runName);
  return found == m_values.end() ? -1.0 : found->second;
}

void RunBenchmarks(CollectingReporter& reporter) {
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

double Ratio(double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; }

void PrintCell(double value, int width, const char* format) {
  if (value < 0) {
    std::printf(" %*s", width, "-");
    return;
  }
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  std::printf(" %*s", width, text);
}

}  // namespace bench
