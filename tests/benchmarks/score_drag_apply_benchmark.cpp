// Applying a score drag of 1,000 selected notes: what the release of a
// drag does after the last pass, timed as one: the undo step, the time
// shift (one quarter) and the transposition (two semitones) through
// ApplyScoreChange over the shown staves, the change notices handed to the
// score's listener, the relayout of the window and the redraw of its
// 1280 x 1024 pixels (offscreen).  The next run drags back, so the song
// stays as it was.  Reports p50/p99/max per apply; never fails on timing,
// but exits 1 when a drag moves the wrong number of notes, the drags back
// do not restore the notes, or the redraw draws no notation.
//   build/tests/score_drag_apply_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <vector>

#include "editors/common/time_axis.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/edit/score_changes.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_change_listener.h"
#include "score/window/score_draw_pass.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/undo.h"
#include "tests/benchmarks/run_figures.h"
#include "tests/benchmarks/score_bench_song.h"
#include "tests/platform/editor_window_support.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace)
using Clock = std::chrono::steady_clock;

constexpr int kBars = 125;
constexpr int kNotesPerBar = 8;  // eighths: 1,000 notes
constexpr int kWidth = 1280, kHeight = 1024;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// 1,000 selected eighth notes, a scale running up and down.
int32_t SelectedNotes() {
  std::vector<uint32_t> words;
  std::vector<uint16_t> data;
  for (int i = 0; i < kBars * kNotesPerBar; ++i) {
    const int key = 60 + (i % 14 < 7 ? i % 14 : 14 - i % 14);
    bench::AddNoteCells(words, data, i * 480, key, 480);
    data[data.size() - 2] |= 0x8000;  // the note selected
  }
  return bench::ScoreSequenceOf(words, data, kBars + 1);
}

// The notes' positions and pitches, to compare after the drags back.
std::vector<uint32_t> NoteWords(int32_t n) {
  std::vector<uint32_t> out;
  const Ptr32 first = SequenceRef(GetSeqPtr(n)).Events();
  const CellSpan span = ListSpan(first);
  for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c))
    if ((CellStatus(c) & 0xF0) == 0x90) out.push_back((CellWord(c) & 0x7FFFFF00u) | Data1OfWord(CellData(c)));
  return out;
}

int Run(bool quick) {
  InitMemory();
  if (!bench::NewScoreSong(16 * 1024 * 1024)) return 1;
  const int32_t n = SelectedNotes();
  if (n <= 0 || StyleToSeq(1, n) != 1) return 1;
  orvandel::testing::TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  const EditorWindowPtr w = window.address();
  EditorWindowRef ew(w);
  ScoreWindowRef sw(w);
  bench::BuildScoreWindow(w, 4, kWidth, kHeight, false);
  if (sw.StaffCount() < 1) {
    std::fprintf(stderr, "score_drag_apply_benchmark: no staff\n");
    return 1;
  }
  const host::HDC screen = host::CreateCompatibleDC(0);
  const host::HBITMAP bitmap = host::CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  const host::HGDIOBJ previous = host::SelectObject(screen, bitmap);
  const host::HDC savedDc = Port().dc;
  Port().dc = screen;
  sw.SetRefreshFlags(sw.RefreshFlags() & ~0x0140u);
  const std::vector<uint32_t> before = NoteWords(n);
  const int runs = quick ? 6 : 40;
  std::vector<double> ms;
  long ink = 0;
  int failures = 0;
  std::printf("score_drag_apply_benchmark\n");
  for (int r = 0; r < runs; ++r) {
    const int sign = r % 2 ? -1 : 1;
    ResetChangeQueue();
    const auto start = Clock::now();
    PrepareScoreUndo("Drag");
    const int moved = ApplyScoreChange(sign * 960, kScoreChangeTime, CN_SEQUENCE_CONTENT);
    const int transposed = ApplyScoreChange(sign * 2, kScoreChangeTranspose, 0);
    ScoreChangeListener(FillBuffer());
    ResetChangeQueue();
    sw.SetRefreshFlags(sw.RefreshFlags() | kScoreRefreshRelayoutPending);
    RelayoutScoreWindow(w);
    WalkContext& walk = Walk();
    walk.clipLeft = 0;
    walk.clipTop = 0;
    walk.clipRight = kWidth;
    walk.clipBottom = kHeight;
    ScoreDrawPassIn(w, kPassDraw, nullptr);
    ms.push_back(Ms(start, Clock::now()));
    if (moved != 1 || transposed != 1) {
      std::fprintf(stderr, "score_drag_apply_benchmark: run %d changed %d and %d sequences\n", r, moved, transposed);
      ++failures;
      break;
    }
    if (r == 0) {
      for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) ink += (host::GetPixel(screen, x, y) & 0xFF) < 0x40;
      const std::vector<uint32_t> after = NoteWords(n);
      int changed = 0;
      for (size_t i = 0; i < after.size() && i < before.size(); ++i) changed += after[i] != before[i];
      if (changed != kBars * kNotesPerBar) {
        std::fprintf(stderr, "score_drag_apply_benchmark: the first drag moved %d notes\n", changed);
        ++failures;
      }
    }
  }
  SetScoreAxisSource(nullptr);
  Port().dc = savedDc;
  host::SelectObject(screen, previous);
  host::DeleteObject(bitmap);
  host::DeleteDC(screen);
  Report("apply a drag of 1,000 notes", ms);
  if (ink == 0) {
    std::fprintf(stderr, "score_drag_apply_benchmark: the redraw drew no notation\n");
    ++failures;
  }
  if (runs % 2 == 0 && NoteWords(n) != before) {
    std::fprintf(stderr, "score_drag_apply_benchmark: the drags back did not restore the notes\n");
    ++failures;
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return RunWithQuickFlag(argc, argv, Run); }
