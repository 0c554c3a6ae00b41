// The figures the benchmarks print of a set of timed runs: a percentile of
// the run times and the one-line report of p50, p99 and max; and the main
// of a benchmark whose only argument is --quick.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvandel {
// Each benchmark that includes this has its own copy of what it uses.
namespace {

[[maybe_unused]] double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

[[maybe_unused]] void Report(const char* what, const std::vector<double>& ms) {
  std::printf("%-22s p50 %8.2f ms  p99 %8.2f ms  max %8.2f ms  (%zu runs)\n", what, Percentile(ms, 0.5),
              Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()), ms.size());
}

// Runs `run` with whether --quick was given; any other argument is a usage
// error (exit status 2).
[[maybe_unused]] int RunWithQuickFlag(int argc, char** argv, int (*run)(bool quick)) {
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
      return 2;
    }
  }
  return run(quick);
}

}  // namespace
}  // namespace orvandel
