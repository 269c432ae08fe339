#pragma once

// What every comparison benchmark shares: the console output while the runs
// go, one counter kept per run name, and the cells of the side-by-side table
// printed after the run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps `counter` of every iteration run, multiplied by `scale`, under the
// run's name (for instance "per_op" with 1e9 to get nanoseconds per op).
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter(const char* counter, double scale);

  void ReportRuns(const std::vector<Run>& runs) override;

  // -1 when the run is missing (filtered out, failed or never registered).
  double Get(const std::string& runName) const;

 private:
  std::string m_counter;
  double m_scale;
  std::map<std::string, double> m_values;
};

// Runs every registered benchmark through `reporter`. Call after
// benchmark::Initialize and the registrations; print the table after it.
void RunBenchmarks(CollectingReporter& reporter);

// a / b, or -1 when either is missing.
double Ratio(double a, double b);

// A right-aligned cell of `width` characters, "-" for a missing (negative)
// value; `format` is a printf conversion such as "%.2f".
void PrintCell(double value, int width, const char* format = "%.2f");

}  // namespace bench
