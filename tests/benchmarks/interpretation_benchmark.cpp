// Interpretation and the linear column layout over long staves.
//
// 1. A staff of eighths and chords interpreted from scratch at 200 and
//    2,000 bars: the time per bar at both lengths and their ratio (the
//    work is linear in the bars read when the ratio stays near 1).
// 2. A 2,000-bar song of four staves shown in a window scrolled to bar
//    1,800: one bar at 1,800 edited, then the notice processing and the
//    relayout of the linear view, timed together.
// Positions are 32-bit (a 4/4 bar is 0xF0000), so a song holds about
// 2,180 bars of 4/4: 2,000 bars is the longest round length.
// Reports p50, p99 and max of the runs; never fails on timing.
//   build/tests/interpretation_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/display_lists.h"
#include "score/layout/interpretation.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/window/score_change_listener.h"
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

constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kTick = 256;
constexpr int kShort = 200;
constexpr int kLong = 2000;
constexpr int kEditBar = 1800;
constexpr int32_t kEditPosition = kBar1 + kEditBar * 3840 * kTick;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A bar of eighths, a bar of chords, per staff pitch range.
void AddBar(std::vector<uint32_t>& words, std::vector<uint16_t>& data, int bar, int low) {
  auto note = [&](int tick, int key, int length) { bench::AddNoteCells(words, data, tick, key, length); };
  const int base = bar * 3840;
  if (bar % 2 == 0) {
    for (int i = 0; i < 8; ++i) note(base + 480 * i, low + (i * 3 + bar) % 12, 480);
  } else {
    for (int i = 0; i < 4; ++i) {
      note(base + 960 * i, low + i, 960);
      note(base + 960 * i, low + 4 + i, 960);
      note(base + 960 * i, low + 7 + i, 960);
    }
  }
}

// A window on the sequence with its staff list built.
struct Window {
  explicit Window(int32_t n) : w(static_cast<int16_t>(n), WT_SCORE) {
    EditorWindowRef(w.address()).SetZoomH(4);
    bench::BuildScoreWindow(w.address());
  }
  orvandel::testing::TestEditorWindow w;
};

double PerBar(int bars, int rounds, std::vector<double>* runs) {
  std::vector<uint32_t> words;
  std::vector<uint16_t> data;
  for (int b = 0; b < bars; ++b) AddBar(words, data, b, 62);
  const int32_t n = bench::ScoreSequenceOf(words, data, bars);
  StyleToSeq(12, n);
  Window window(n);
  if (ScoreWindowRef(window.w.address()).StaffCount() != 1) return -1;
  for (int r = 0; r < rounds; ++r) {
    ClearDisplayLists(n, 0);
    const auto start = Clock::now();
    InterpretStaff(0, 0x7F000000, 0);
    runs->push_back(Ms(start, Clock::now()));
  }
  std::vector<double> sorted = *runs;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2] / bars;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  InitMemory();
  if (!bench::NewScoreSong(64 * 1024 * 1024)) return 1;
  const int rounds = quick ? 3 : 11;

  std::printf("interpretation_benchmark\n");
  std::vector<double> small, large;
  const double perBarSmall = PerBar(kShort, rounds, &small);
  const double perBarLarge = PerBar(kLong, rounds, &large);
  if (perBarSmall <= 0 || perBarLarge <= 0) {
    std::fprintf(stderr, "interpretation_benchmark: no staff to interpret\n");
    return 1;
  }
  Report("interpret 200 bars", small);
  Report("interpret 2000 bars", large);
  std::printf("  per bar: %.4f ms at 200, %.4f ms at 2000, ratio %.2f\n", perBarSmall, perBarLarge,
              perBarLarge / perBarSmall);

  // Four staves: a style of four treble and bass staves.
  std::vector<uint32_t> words;
  std::vector<uint16_t> data;
  constexpr int kBars = kLong;
  for (int b = 0; b < kBars; ++b) {
    for (int low : {30, 50, 66, 82}) AddBar(words, data, b, low);
  }
  // The events in position order.
  std::vector<size_t> order(words.size() / 2);
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return (words[2 * a] & 0x7FFFFF00) < (words[2 * b] & 0x7FFFFF00); });
  std::vector<uint32_t> sw;
  std::vector<uint16_t> sd;
  for (size_t i : order) {
    sw.push_back(words[2 * i]);
    sw.push_back(words[2 * i + 1]);
    sd.push_back(data[2 * i]);
    sd.push_back(data[2 * i + 1]);
  }
  const int32_t n = bench::ScoreSequenceOf(sw, sd, kBars);
  const int32_t style = CreateStyle("Four", 2);
  StyleToSeq(style, n);
  {
    SequenceRef seq(GetSeqPtr(n));
    const Ptr32 copy = GetSeqPtr(n) + static_cast<uint32_t>(seq.Sevstart() - seq.StyleCopyLength());
    // Split the two staves' ranges in two each: four shown staves by
    // pitch, every one a new stave (the copy has room for two entries, so
    // the four staves are two sequences' worth: two windows' lines).
    ScoreStyleRef::CopyStave(copy, 0).SetLowestPitch(60);
    ScoreStyleRef::CopyStave(copy, 1).SetHighestPitch(59);
  }
  const int32_t second = bench::ScoreSequenceOf(sw, sd, kBars);
  StyleToSeq(style, second);
  Window window(n);
  EditorWindowRef ew(window.w.address());
  ScoreWindowRef sw2(window.w.address());
  ew.SetWidth(1200);
  // Lay out up to the edited bar once (the window scrolled there).
  ew.SetScrollX(0);
  sw2.SetLaidOutExtent(0);
  EnsureScoreLayoutExtent(window.w.address());
  int32_t xEdit = 0;
  {
    // The x of the edited bar from a layout wide enough to reach it.
    ew.SetWidth(32000);
    for (int i = 0; i < 400 && ColumnCount(window.w.address()) > 0; ++i) {
      const Handle table = sw2.LayoutBlock();
      const int count = ColumnCount(window.w.address());
      ColumnRef last = ColumnRef::At(HandleData(table), count - 1);
      if (last.Position() >= kEditPosition) {
        for (int c = 0; c < count; ++c) {
          ColumnRef col = ColumnRef::At(HandleData(table), c);
          if (col.Position() >= kEditPosition) {
            xEdit = col.X();
            break;
          }
        }
        break;
      }
      ew.SetScrollX(static_cast<int32_t>(int64_t{last.X()} * 72 / 1024));
      EnsureScoreLayoutExtent(window.w.address());
    }
    ew.SetWidth(1200);
  }
  ew.SetScrollX(static_cast<int32_t>(int64_t{xEdit} * 72 / 1024));
  std::vector<double> edits;
  for (int r = 0; r < rounds; ++r) {
    // One note of the edited bar moves up a semitone.
    const Ptr32 first = SequenceRef(GetSeqPtr(n)).Events();
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (PositionOfWord(CellWord(c)) >= kEditPosition && (CellStatus(c) & 0xF0) == 0x90) {
        SetCellData(c, static_cast<uint16_t>(CellData(c) + 0x100));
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
    sw2.SetRefreshFlags(sw2.RefreshFlags() | kScoreRefreshRelayoutPending);
    RelayoutScoreWindow(window.w.address());
    edits.push_back(Ms(start, Clock::now()));
  }
  Report("edit at bar 1800", edits);
  std::printf("  columns laid out: %d\n", ColumnCount(window.w.address()));
  return 0;
}
