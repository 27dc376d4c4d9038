// Benchmarks: the reading, transformation and summing of pairs, and the
// whole analysis with its report, both on data held in memory.
//
//   read_groups/<choice>/<pairs>     the group reading alone, from a string
//   whole_analysis/<choice>          heading, reading, statistics and report
//                                    into a string, on 16384 + 16383 pairs
//
// "per_pair" is the time per pair (an inverted rate: 40n means 40 ns).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "datagen.h"
#include "input/groups.h"
#include "report/report.h"
#include "stats/sums.h"
#include "stats/tests.h"
#include "textin.h"
#include "textout.h"

namespace {

using namespace eqreg;

void read_groups_bench(benchmark::State& state) {
  const int choice = static_cast<int>(state.range(0));
  const long pairs = static_cast<long>(state.range(1));
  const std::string text = bench::data_groups((pairs + 1) / 2, pairs / 2);
  for (auto _ : state) {
    TextIn in(text);
    Data d;
    read_groups(in, *choice_of(choice), d, true);
    benchmark::DoNotOptimize(d);
  }
  state.counters["per_pair"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(read_groups_bench)
    ->Name("read_groups")
    ->ArgNames({"choice", "pairs"})
    ->Args({1, 100})
    ->Args({4, 100})
    ->Args({1, 32767})
    ->Args({4, 32767});

// What the program does between the transformation prompt and the closing
// of the files, with the report in memory.
std::string whole_report(const std::string& data, int choice) {
  std::string report;
  TextIn ip(data);
  TextOut op(report);
  write_report(ip, op, *choice_of(choice));
  return report;
}

void whole_analysis_bench(benchmark::State& state) {
  const int choice = static_cast<int>(state.range(0));
  constexpr long n1 = 16384, n2 = 16383;
  const std::string data = bench::data_file(n1, n2);
  const std::string first = whole_report(data, choice);
  if (std::count(first.begin(), first.end(), '\n') != 43) {
    state.SkipWithError("the report does not have 43 lines");
    return;
  }
  for (auto _ : state) {
    std::string report = whole_report(data, choice);
    benchmark::DoNotOptimize(report);
  }
  state.counters["per_pair"] = benchmark::Counter(
      static_cast<double>(n1 + n2),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(whole_analysis_bench)
    ->Name("whole_analysis")
    ->ArgName("choice")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
