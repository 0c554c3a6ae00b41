// The figures the benchmarks print of a set of timed runs: a percentile of
// the run times and the one-line report of p50, p99 and max.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace orvandel {
// Each benchmark that includes this has its own copy.
namespace {

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void Report(const char* what, const std::vector<double>& ms) {
  std::printf("%-22s p50 %8.2f ms  p99 %8.2f ms  max %8.2f ms  (%zu runs)\n", what, Percentile(ms, 0.5),
              Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()), ms.size());
}

}  // namespace
}  // namespace orvandel
