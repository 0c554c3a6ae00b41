// Cost of redrawing the fields bound to one row's data in a clipped list of
// 2,000 rows (two numbers a row) on a memory canvas, against redrawing the
// whole list's data.  Reports p50, p99 and max per call in milliseconds and
// how many fields each call drew; never fails on timing, only when a call
// draws other than the row's two fields.
//   build/tests/redraw_fields_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/form_redraw.h"
#include "forms/form_walker.h"
#include "forms/item_drawing.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"

namespace orvandel {
namespace {

// At 12 pixels a row the list is 24,000 pixels tall, far more than the 480 pixel canvas, so most
// rows lie outside the port.
constexpr int kRows = 2000;
constexpr int kRowHeight = 12;

struct Figures {
  double p50, p99, max;
};

// Sorts the caller's vector in place and picks by truncated index: with 5,000 times, p99 is
// element 4949 (0.99 * 4999). The vector must not be empty, since size() - 1 would wrap.
Figures Summary(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
  return Figures{at(0.5), at(0.99), times.back()};
}

int drawn = 0;
// The comparison adds 1 for a "DrawValue" report and 0 for other names, so items that only hold or
// place the numbers do not raise the count.
void CountDraws(const char* name, int, int, int, int) { drawn += std::strcmp(name, "DrawValue") == 0; }

// The items point at one another, so each member is declared after those it refers to, and a
// copied Form would still point into the original.
struct Form {
  std::vector<uint8_t> data = std::vector<uint8_t>(kRows * 4, 7);
  ValueItem first{.head = {.item = {kKindNumber}, .maximum = 127, .format = 2}};
  ValueItem second{.head = {.item = {kKindNumber}, .maximum = 127, .format = 2}};
  // The second number sits at byte 2 of its row's four: for row 10, which starts at byte 40, that
  // is byte 42.
  PlacementItem secondAt{.head = {.item = {kKindPlacement}, .data = 2, .x = 40, .w = 30, .h = kRowHeight},
                         .child = second.spec()};
  SpecItem* rowRun[2] = {first.spec(), secondAt.spec()};
  ListItem row{.head = {.item = {kKindList}, .w = 80, .h = kRowHeight}, .run = rowRun};
  ArrayItem rows{.head = {.item = {kKindVArray}, .w = 80, .h = kRows * kRowHeight}, .step = kRowHeight,
                 .dataStep = 4, .child = row.spec()};
  SpecItem* listRun[1] = {rows.spec()};
  ListItem list{.head = {.item = {static_cast<uint16_t>(kKindClippedList | kItemAbsoluteData)}, .w = 80,
                         .h = kRows * kRowHeight},
                .dataLength = kRows * 4, .run = listRun};
  SpecItem* rootRun[1] = {list.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 640, .h = 480}, .run = rootRun};
  Form() { list.head.absoluteData = data.data(); }
};

// The members initialise in declaration order, each needing the one before. The destructor puts
// the previous bitmap back first, because GDI does not delete a bitmap still selected into a DC.
struct Canvas {
  host::HDC dc = host::CreateCompatibleDC(0);
  host::HBITMAP bitmap = host::CreateCompatibleBitmap(dc, 640, 480);
  host::HGDIOBJ previous = host::SelectObject(dc, bitmap);
  Canvas() { Port().dc = dc; }
  ~Canvas() {
    Port().dc = 0;
    host::SelectObject(dc, previous);
    host::DeleteObject(bitmap);
    host::DeleteDC(dc);
  }
};

int wrong = 0;

// Only the redraw is timed; resetting and checking the draw count stay outside the clock. Row 10
// with length 4 covers bytes 40 to 43.
Figures Measure(Form& form, int rowIndex, int length, int rounds, int expected) {
  std::vector<double> times;
  times.reserve(static_cast<size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    drawn = 0;
    auto start = std::chrono::steady_clock::now();
    RedrawFieldsForData(form.data.data() + 4 * rowIndex, length);
    auto end = std::chrono::steady_clock::now();
    if (drawn != expected) ++wrong;
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return Summary(times);
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  using namespace orvandel;
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 200 : 5000;
  Canvas canvas;
  SetPortRect(0, 0, 640, 480);
  ClipToPort();
  // Static because the walk's formRoot keeps pointing into the form and is not cleared before main
  // returns.
  static Form form;
  Walk().formRoot = form.root.spec();
  SetItemDrawObserver(&CountDraws);
  Measure(form, 10, 4, 20, 2);  // warm up: fonts are made on first use
  // 480 / 12 gives 40 rows, so a redraw of all the data is expected to draw 80 fields, not 4,000.
  const int visibleRows = 480 / kRowHeight;
  Figures one = Measure(form, 10, 4, rounds, 2);
  Figures all = Measure(form, 0, kRows * 4, rounds / 10, 2 * visibleRows);
  SetItemDrawObserver(nullptr);
  std::printf("RedrawFieldsForData, clipped list of %d rows, two fields a row (milliseconds per call)\n", kRows);
  std::printf("  one row's bytes (%d calls): p50 %.4f  p99 %.4f  max %.4f  (target: under 0.2 ms)\n", rounds, one.p50,
              one.p99, one.max);
  std::printf("  the whole list's bytes (%d calls, %d fields each): p50 %.4f  p99 %.4f  max %.4f\n", rounds / 10,
              2 * visibleRows, all.p50, all.p99, all.max);
  std::printf("  ratio whole list / one row at p50: %.1f\n", all.p50 / one.p50);
  if (wrong) std::printf("  %d calls drew another number of fields than bound to the range\n", wrong);
  // Warm-up calls count towards this result too.
  return wrong ? 1 : 0;
}
