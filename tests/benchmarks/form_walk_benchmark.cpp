// Walk cost of a long array: a horizontal array of 10,000 cells with 40
// cells inside the clip against one of 100 cells with the same 40 visible.
// Reports p50, p99 and max per walk and their ratio; never fails on timing.
//   build/tests/form_walk_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/form_walker.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"

namespace orvandel {
namespace {

int CountCell(SpecItem*, int, int, DataPtr) { return 0; }

struct Figures {
  double p50, p99, max;
};

Figures Measure(int cells, int rounds) {
  static std::vector<uint8_t> data(20000);
  ValueItem cell{.head = {.item = {kKindNumber}, .maximum = 255}};
  ArrayItem array{.head = {.item = {kKindHArray}, .w = static_cast<int16_t>(std::min(cells * 3, 30000)), .h = 16},
                  .step = 3, .dataStep = 1, .child = cell.spec()};
  SetPortRect(0, 0, 30000, 480);
  ClipToPort();
  ClipRect(30, 0, 120, 480);  // cells 10 to 49
  Walk().formRoot = array.spec();
  std::vector<double> times;
  times.reserve(static_cast<size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    WalkCurrentForm(SpecRecursion, CountCell, WALK_HIT);
    auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
  return Figures{at(0.5), at(0.99), times.back()};
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 2000 : 50000;
  orvandel::Measure(100, 100);  // warm up: fonts are measured on the first walk
  orvandel::Figures small = orvandel::Measure(100, rounds);
  orvandel::Figures large = orvandel::Measure(10000, rounds);
  std::printf("array walk, 40 cells visible, %d walks each (microseconds per walk)\n", rounds);
  std::printf("  100 cells:    p50 %.3f  p99 %.3f  max %.3f\n", small.p50, small.p99, small.max);
  std::printf("  10,000 cells: p50 %.3f  p99 %.3f  max %.3f\n", large.p50, large.p99, large.max);
  std::printf("  ratio 10,000 / 100 at p50: %.2f (target: about 1, both under 20 us)\n", large.p50 / small.p50);
  return 0;
}
