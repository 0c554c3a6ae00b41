// Cost of finding the field under the mouse: the fast path (the mouse still
// inside the current value field, as auto-repeat and drags call it on every
// pass) against a full hit walk of a form of 200 fields.  Reports p50, p99
// and max per call in microseconds; never fails on timing, only when a call
// finds no field.
//   build/tests/field_under_mouse_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"

namespace orvandel {
namespace {

struct Figures {
  double p50, p99, max;
};

int misses = 0;

Figures Summary(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
  return Figures{at(0.5), at(0.99), times.back()};
}

// 200 number fields in 20 rows of 10, each in its own placement.
struct Form {
  std::vector<ValueItem> fields;
  std::vector<PlacementItem> places;
  std::vector<SpecItem*> run;
  ListItem root;
  std::vector<uint8_t> data;
  Form() : fields(200), places(200), data(256) {
    for (int i = 0; i < 200; ++i) {
      fields[static_cast<size_t>(i)] = ValueItem{.head = {.item = {kKindNumber}, .maximum = 255}};
      places[static_cast<size_t>(i)] =
          PlacementItem{.head = {.item = {kKindPlacement}, .data = i, .x = static_cast<int16_t>((i % 10) * 60),
                                 .y = static_cast<int16_t>((i / 10) * 20), .w = 50, .h = 16},
                        .child = fields[static_cast<size_t>(i)].spec()};
      run.push_back(places[static_cast<size_t>(i)].spec());
    }
    root = ListItem{.head = {.item = {kKindList}, .w = 640, .h = 420}, .run = ItemRun(run.data(), run.size())};
  }
};

Figures Measure(bool fastPath, int rounds) {
  static Form form;
  SetPortRect(0, 0, 640, 480);
  ClipToPort();
  Walk().formRoot = form.root.spec();
  FormData() = form.data.data();
  // The last field of the last row: a full walk meets every field first.
  Input().mouseX = 9 * 60 + 20;
  Input().mouseY = 19 * 20 + 8;
  FieldHitStale() = 1;
  FieldUnderMouse();
  std::vector<double> times;
  times.reserve(static_cast<size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    if (!fastPath) FieldHitStale() = 1;
    auto start = std::chrono::steady_clock::now();
    SpecItem* found = FieldUnderMouse();
    auto end = std::chrono::steady_clock::now();
    if (found != form.fields.back().spec()) ++misses;
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  return Summary(times);
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 2000 : 100000;
  orvandel::Measure(true, 100);  // warm up: fonts are made on first use
  orvandel::Figures fast = orvandel::Measure(true, rounds);
  orvandel::Figures walk = orvandel::Measure(false, rounds / 10);
  std::printf("field under the mouse, form of 200 fields (microseconds per call)\n");
  std::printf("  fast path (%d calls): p50 %.3f  p99 %.3f  max %.3f  (target: under 2 us)\n", rounds, fast.p50,
              fast.p99, fast.max);
  std::printf("  full hit walk (%d calls): p50 %.3f  p99 %.3f  max %.3f\n", rounds / 10, walk.p50, walk.p99, walk.max);
  std::printf("  ratio walk / fast path at p50: %.1f\n", walk.p50 / fast.p50);
  if (orvandel::misses) std::printf("  %d calls did not find the field under the mouse\n", orvandel::misses);
  return orvandel::misses ? 1 : 0;
}
