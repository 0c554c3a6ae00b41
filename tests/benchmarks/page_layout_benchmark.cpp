// The page view's layout of a long piano score.
//
// A piano piece of 1,800 bars (eighths and chords on both staves), one bar
// a line, six lines a page: some 300 pages on the virtual printer.
// 1. The page layout built whole from interpreted display lists.
// 2. The window in page view scrolled to page 290: one note of a bar on
//    that page edited, then the notice processing and the relayout of the
//    window (staff list, page layout to the window's bottom), timed
//    together, and the same followed by the redraw of the window's 800 x
//    600 pixels (offscreen); and the page layout build alone after such an
//    edit.
// Reports p50, p99 and max of the runs; never fails on timing.
//   build/tests/page_layout_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "forms/print_settings.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/gdi/cups_printers.h"
#include "host/gdi/printer.h"
#include "host/mem/bytes.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/interpretation.h"
#include "score/layout/linear_columns.h"
#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_change_listener.h"
#include "score/window/score_draw_pass.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/run_figures.h"
#include "tests/benchmarks/score_bench_song.h"
#include "tests/platform/editor_window_support.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace)
using Clock = std::chrono::steady_clock;

constexpr int kBars = 1800;
constexpr int kEditPage = 290;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A bar of eighths over a bar of chords (right hand), and the reverse
// (left hand), in position order.
void AddBar(std::vector<uint32_t>& words, std::vector<uint16_t>& data, int bar) {
  auto note = [&](int tick, int key, int length) { bench::AddNoteCells(words, data, tick, key, length); };
  const int base = bar * 3840;
  for (int i = 0; i < 8; ++i) {
    const int tick = base + 480 * i;
    if (i % 2 == 0) {
      for (int k = 0; k < 3; ++k) note(tick, 43 + k * 4 + (bar + i) % 5, 960);
    }
    note(tick, 67 + (i * 3 + bar) % 12, 480);
  }
}

// The page count and the top of a page (0 when not laid out).
int PageCount(Handle layout) { return LastPageRecord(layout).Valid() ? LastPageRecord(layout).Number() : 0; }

int Run(bool quick) {
  InitMemory();
  if (!bench::NewScoreSong(64 * 1024 * 1024)) return 1;
  host::SetVirtualPrinterInstalled(true);
  host::VirtualPrinter printer;
  printer.dpi = 100;
  printer.paperWidth = 850;
  printer.paperHeight = 1100;
  printer.offsetX = 0;
  printer.offsetY = 0;
  host::SetVirtualPrinter(printer);
  host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, nullptr);
  EnsurePrintBlocks();
  InitPrintSettings();
  // One bar a line.
  GlobalFormatRef f = WorkingFormat();
  for (int i = 0; i < 4; ++i) f.SetMargin(i, 201);
  f.SetLineFit(0, 1);
  f.SetLineFit(1, 1);
  f.SetExtraLineDistance(0);
  f.StoreLayoutSlot(0);

  std::vector<uint32_t> words;
  std::vector<uint16_t> data;
  for (int b = 0; b < kBars; ++b) AddBar(words, data, b);
  const int32_t n = bench::ScoreSequenceOf(words, data, kBars);
  if (n <= 0 || StyleToSeq(4, n) != 1) return 1;
  orvandel::testing::TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  const EditorWindowPtr w = window.address();
  EditorWindowRef ew(w);
  ScoreWindowRef sw(w);
  bench::BuildScoreWindow(w, 4, 800, 600, true);
  if (sw.StaffCount() != 2) {
    std::fprintf(stderr, "page_layout_benchmark: the piano style shows %d staves\n", sw.StaffCount());
    return 1;
  }
  const int rounds = quick ? 3 : 11;
  std::printf("page_layout_benchmark\n");

  // 1. Whole, from interpreted lists.
  for (int line = 0; line < sw.StaffCount(); ++line) InterpretStaff(line, 0x7F000000, 0);
  std::vector<double> whole;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    BuildPageLayout(w, kLayoutAnyHeight, 0x7F000000, kLayoutAnyPage);
    whole.push_back(Ms(start, Clock::now()));
  }
  const int pages = PageCount(sw.LayoutBlock());
  std::printf("  %d bars on %d pages\n", kBars, pages);
  Report("build all pages", whole);
  const PageRecordRef target = FindPageByNumber(sw.LayoutBlock(), kEditPage);
  if (!target.Valid()) {
    std::fprintf(stderr, "page_layout_benchmark: no page %d\n", kEditPage);
    return 1;
  }
  const int32_t editPosition = target.Start() + (target.End() - target.Start()) / 2;
  const int32_t pageTop = target.Top();

  // 2. Scrolled to the page; an edit there.
  ew.SetScrollY(static_cast<int32_t>(int64_t{pageTop} * 72 / 1024));
  sw.SetLaidOutExtent(0);
  EnsureScoreLayoutExtent(w);
  // The window's pixels: an offscreen bitmap the size of the window.
  const host::HDC screen = host::CreateCompatibleDC(0);
  const host::HBITMAP bitmap = host::CreateBitmap(ew.Width(), ew.Height(), 1, 32, nullptr);
  const host::HGDIOBJ previous = host::SelectObject(screen, bitmap);
  const host::HDC savedDc = Port().dc;
  Port().dc = screen;
  // Set up: the window is no longer being opened (it would draw nothing).
  sw.SetRefreshFlags(sw.RefreshFlags() & ~0x0140u);
  long ink = 0;
  std::vector<double> edits, redraws, builds;
  for (int r = 0; r < rounds; ++r) {
    const Ptr32 first = SequenceRef(GetSeqPtr(n)).Events();
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (PositionOfWord(CellWord(c)) >= editPosition && (CellStatus(c) & 0xF0) == 0x90) {
        SetCellData(c, static_cast<uint16_t>(CellData(c) + ((r % 2) ? -0x100 : 0x100)));
        break;
      }
    }
    uint8_t buffer[kChangeBufferSize + 2] = {};
    NoticeRef notice(buffer);
    notice.setCode(CN_EVENTS);
    notice.setSize(kNoticeLongSize);
    notice.setSong(CurrentSong());
    notice.setValue(n);
    const auto start = Clock::now();
    ScoreChangeListener(buffer);
    sw.SetRefreshFlags(sw.RefreshFlags() | kScoreRefreshRelayoutPending);
    RelayoutScoreWindow(w);
    edits.push_back(Ms(start, Clock::now()));
    WalkContext& walk = Walk();
    walk.clipLeft = 0;
    walk.clipTop = 0;
    walk.clipRight = ew.Width();
    walk.clipBottom = ew.Height();
    ScoreDrawPassIn(w, kPassDraw, nullptr);
    redraws.push_back(Ms(start, Clock::now()));
    if (r == 0)
      for (int y = 0; y < ew.Height(); y += 2)
        for (int x = 0; x < ew.Width(); x += 2) ink += (host::GetPixel(screen, x, y) & 0xFF) < 0x40;
    const auto again = Clock::now();
    BuildPageLayout(w, static_cast<int32_t>(int64_t{ew.ScrollY() + ew.Height()} * 1024 / 72 + 300), 0x7F000000,
                    kLayoutAnyPage);
    builds.push_back(Ms(again, Clock::now()));
  }
  SetScoreAxisSource(nullptr);
  Port().dc = savedDc;
  host::SelectObject(screen, previous);
  host::DeleteObject(bitmap);
  host::DeleteDC(screen);
  Report("edit on page 290", edits);
  Report("edit and redraw", redraws);
  if (ink == 0) {
    std::fprintf(stderr, "page_layout_benchmark: the redraw drew no notation\n");
    return 1;
  }
  Report("layout to page 290", builds);
  std::printf("  laid out: %d pages\n", PageCount(sw.LayoutBlock()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunWithQuickFlag(argc, argv, Run); }
