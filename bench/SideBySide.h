// Timing the project's work beside its baseline in the same run: both are timed in every
// iteration, taking turns at going first, so that the ratio does not depend on how loaded the
// machine happens to be while one or the other runs. The sides are compared by their median step:
// a step that the scheduler interrupted on a loaded machine takes far longer than the others and
// would otherwise count for whichever side it fell on. Benchmarks using it set UseManualTime.

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace BV::Bench {

template <class Work>
double SecondsOf(Work &&work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SideBySide {
public:
  // The names of the two sides, as the counters show them.
  SideBySide(std::string project, std::string baseline)
      : mProjectName(std::move(project)), mBaselineName(std::move(baseline)) {}

  // Both sides once; the iteration's time is theirs together.
  template <class Project, class Baseline>
  void Step(benchmark::State &state, Project &&project, Baseline &&baseline) {
    double projectTime = 0.0;
    double baselineTime = 0.0;
    if (mProjectTimes.size() % 2 == 0) {
      projectTime = SecondsOf(project);
      baselineTime = SecondsOf(baseline);
    } else {
      baselineTime = SecondsOf(baseline);
      projectTime = SecondsOf(project);
    }
    mProjectTimes.push_back(projectTime);
    mBaselineTimes.push_back(baselineTime);
    state.SetIterationTime(projectTime + baselineTime);
  }

  // The median step of the project's side, in seconds.
  double ProjectSecondsPerStep() const { return Median(mProjectTimes); }

  // <project>_us and <baseline>_us, each side's median step, and <project>_over_<baseline>,
  // their ratio; with several threads, each the threads' average.
  void Report(benchmark::State &state) const {
    const double project = Median(mProjectTimes);
    const double baseline = Median(mBaselineTimes);
    if (baseline <= 0.0)
      return;
    const auto average = benchmark::Counter::kAvgThreads;
    state.counters[mProjectName + "_us"] = benchmark::Counter(project * 1e6, average);
    state.counters[mBaselineName + "_us"] = benchmark::Counter(baseline * 1e6, average);
    state.counters[mProjectName + "_over_" + mBaselineName] = benchmark::Counter(project / baseline, average);
  }

private:
  static double Median(std::vector<double> times) {
    if (times.empty())
      return 0.0;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
  }

  std::string mProjectName;
  std::string mBaselineName;
  std::vector<double> mProjectTimes;
  std::vector<double> mBaselineTimes;
};

}  // namespace BV::Bench
