/*
 * Collects figures in one list that lives as long as the process and prints them when the
 * benchmarks are over. Notes and budgets share the same path: a note is a line whose budget is
 * negative, which printing uses to tell them apart.
 */
#include "bench/support/budget.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace bench {
namespace {
struct Line {
  std::string name;
  double figure;
  std::string unit;
  double budget;  // < 0: a note
};
std::vector<Line>& Lines() {
  static std::vector<Line> lines;
  return lines;
}
}  // namespace

void Record(const std::string& name, double figure, const std::string& unit, double budget) {
  // The first call fixes the unit and budget; later ones can only lower the figure. Recording 12,
  // 11.5 and 11.8 leaves 11.5.
  for (auto& l : Lines())
    if (l.name == name) {
      if (figure < l.figure) l.figure = figure;
      return;
    }
  Lines().push_back({name, figure, unit, budget});
}

void Note(const std::string& name, double figure, const std::string& unit) {
  Record(name, figure, unit, -1);
}

int PrintBudgets() {
  int over = 0;
  for (auto& l : Lines()) {
    if (l.budget < 0) {
      std::printf("FIGURE %s %.4g %s\n", l.name.c_str(), l.figure, l.unit.c_str());
      continue;
    }
    // A figure exactly on its budget passes.
    bool ok = l.figure <= l.budget;
    if (!ok) ++over;
    std::printf("BUDGET %s %.4g %s <= %.4g %s\n", l.name.c_str(), l.figure, l.unit.c_str(),
                l.budget, ok ? "ok" : "OVER");
  }
  std::fflush(stdout);
  return over;
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  // Both numbers are in pages; they stay 0 if the file cannot be read.
  statm >> pages >> resident;
  return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace bench
