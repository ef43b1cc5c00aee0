// Runs the registered benchmarks and reports the ratio of a measured case to its baseline,
// both taken in the same run on the same machine.
//
// A ratio of two single timings moves with whatever else the machine does while each of them
// runs: a burst of other work during one case and not the other moves it by a factor (3.82
// against 1.43 seen on CI). So the timings are CPU time, which leaves out the time that other
// processes hold the CPU; each case runs as several repetitions, the repetitions of all cases
// interleaved in random order; and the ratio is taken of each case's best repetition: other
// load only ever adds time (its cache misses, its interrupts), and a burst rarely covers every
// repetition of a case. The ratio of the medians is printed beside it, for how far the
// repetitions spread.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sv::bench {

// The statistic "min" of a case's repetitions: register it with
// BENCHMARK(...)->ComputeStatistics("min", sv::bench::minimum).
inline double minimum(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// Initializes Google Benchmark with repetitions interleaved by default: ten repetitions of each
// case in random order, only their aggregates shown. The command line's own flags come after
// these and win (--benchmark_repetitions=1 gives a single run of each case). False, with a
// message, when the command line has a flag that Google Benchmark does not know.
inline bool initialize(int* argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=10";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  static std::vector<char*> args;
  args.assign({argv[0], repetitions, interleave, aggregates});
  for (int i = 1; i < *argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  *argc = count;
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

class CapturingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal; CI logs stay plain.
  CapturingReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

  struct Timing {
    double best = 0;    // CPU nanoseconds per iteration of the best repetition
    double median = 0;  // of the median repetition
    long repetitions = 0;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const double nanos = r.GetAdjustedCPUTime() *
                           benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                           benchmark::GetTimeUnitMultiplier(r.time_unit);
      Timing& t = timings[r.run_name.function_name];
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        // Seen only when the repetitions are shown too, or when there is a single one.
        t.best = t.repetitions == 0 ? nanos : std::min(t.best, nanos);
        t.median = t.repetitions == 0 ? nanos : t.median;
        t.repetitions = std::max<long>(t.repetitions, 1);
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") {
        t.best = nanos;
        t.repetitions = static_cast<long>(r.repetitions);
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        t.median = nanos;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, Timing> timings;
};

// Prints "label: best of N ... measured / baseline = ratio (target at most T)" and the ratio of
// the medians; returns the ratio of the best repetitions, or a negative value when either case
// did not run. Without a target the ratio is printed for comparison only.
inline double reportRatio(CapturingReporter& r, const std::string& measured,
                          const std::string& baseline, std::optional<double> target,
                          const char* label) {
  const auto m = r.timings.find(measured);
  const auto b = r.timings.find(baseline);
  if (m == r.timings.end() || b == r.timings.end() || b->second.best <= 0 ||
      b->second.median <= 0) {
    r.GetOutputStream() << label << ": not measured (filtered out?)" << std::endl;
    return -1;
  }
  const double ratio = m->second.best / b->second.best;
  const long repetitions = std::min(m->second.repetitions, b->second.repetitions);
  char verdict[64] = "no target, for comparison";
  if (target) {
    std::snprintf(verdict, sizeof verdict, "target at most %.2f): %s", *target,
                  ratio <= *target ? "within target" : "ABOVE TARGET");
  }
  char line[384];
  std::snprintf(line, sizeof line,
                "%s: best of %ld repetition%s, %.0f ns / %.0f ns of CPU = ratio %.2f (%s%s; "
                "ratio of the medians %.2f",
                label, repetitions, repetitions == 1 ? "" : "s, interleaved", m->second.best,
                b->second.best, ratio, verdict, target ? "" : ")",
                m->second.median / b->second.median);
  r.GetOutputStream() << line << std::endl;
  return ratio;
}

}  // namespace sv::bench
