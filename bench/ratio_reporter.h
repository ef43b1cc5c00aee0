// Runs the registered benchmarks and reports the ratio of a measured case to its baseline,
// both taken in the same run on the same machine.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>

namespace sv::bench {

class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal; CI logs stay plain.
  CapturingReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        nanosPerIteration[r.run_name.function_name] =
            r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
            benchmark::GetTimeUnitMultiplier(r.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> nanosPerIteration;
};

// Prints "label: measured / baseline = ratio (target at most T)"; returns the ratio, or a
// negative value when either case did not run.
inline double reportRatio(CapturingReporter& r, const std::string& measured,
                          const std::string& baseline, double target, const char* label) {
  const auto m = r.nanosPerIteration.find(measured);
  const auto b = r.nanosPerIteration.find(baseline);
  if (m == r.nanosPerIteration.end() || b == r.nanosPerIteration.end() || b->second <= 0) {
    r.GetOutputStream() << label << ": not measured (filtered out?)" << std::endl;
    return -1;
  }
  const double ratio = m->second / b->second;
  char line[256];
  std::snprintf(line, sizeof line, "%s: %.0f ns / %.0f ns = ratio %.2f (target at most %.2f): %s",
                label, m->second, b->second, ratio, target,
                ratio <= target ? "within target" : "ABOVE TARGET");
  r.GetOutputStream() << line << std::endl;
  return ratio;
}

}  // namespace sv::bench
