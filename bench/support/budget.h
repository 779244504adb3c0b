// Budget lines for benchmark programs. Each program records its figures while it runs and
// ends with one line per budget:  BUDGET <name> <figure> <unit> <= <budget> ok|OVER
#pragma once

#include <string>

namespace bench {

// Records a figure to be printed at the end. Recording the same name again keeps the best
// (lowest) figure, as repeated runs of a benchmark give.
void Record(const std::string& name, double figure, const std::string& unit, double budget);
// A figure printed for information, with no budget.
void Note(const std::string& name, double figure, const std::string& unit);
// Prints the lines; returns the number of budgets that are OVER.
int PrintBudgets();

// Resident memory of this process now, in MiB.
double ResidentMiB();

}  // namespace bench

// Use in place of BENCHMARK_MAIN(): runs the benchmarks, then prints the budget lines.
#define CANDY_BENCH_MAIN()                                              \
  int main(int argc, char** argv) {                                     \
    ::benchmark::Initialize(&argc, argv);                               \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    ::benchmark::RunSpecifiedBenchmarks();                              \
    ::benchmark::Shutdown();                                            \
    ::bench::PrintBudgets();                                            \
    return 0;                                                           \
  }
