// Figures for redrawing and scrolling the matrix window's content in
// sequences of 1,000, 100,000 and 1,000,000 notes, with the content's left
// edge at the start, the middle and the end of each: the background, the
// time grid and the bars of every visible note (an 800 x 600 content, rows
// of 8 pixels).  A redraw draws the same view again; a scroll moves the
// view 8 pixels right (or back) before it draws.  Each case reports
// p50/p99/max, and each position the ratio of the 1M to the 1k p50.  It
// checks that a note in view was drawn in its velocity colour in every
// case and exits 1 when not.  A last figure is the selected-only pass of a
// velocity drag in the middle of the 1M sequence.
//
//   matrix_redraw_benchmark            200 redraws a case
//   matrix_redraw_benchmark --quick    20 redraws a case (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "editors/common/time_axis.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_notes.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "host/user.h"
#include "platform/alerts.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_port.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int32_t kStep = 6 << 8;  // a note every 6 ticks: a million fit the position range
constexpr int kSizes[] = {1000, 100000, 1000000};
const char* const kWhere[] = {"start", "middle", "end"};

int QuietAlert(int defaultButton, const std::string& text) {
  std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

struct Figures {
  double p50 = 0, p99 = 0, max = 0;
};
Figures Summarise(std::vector<double>& ms) {
  Figures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.max = ms.back();
  return f;
}

// A song of its own holding one sequence of `notes` notes: pitches walking
// over four octaves, velocities over the whole range, 16 steps long,
// every 50th selected.
int32_t MakeSong(int notes) {
  const uint32_t size = static_cast<uint32_t>(notes) * 12 + 4 * 1024 * 1024;
  Handle songHandle = NewHandleClear(size);
  if (!songHandle) return -1;
  HLock(songHandle);
  Ptr32 song = HandleData(songHandle);
  SongHeaderRef(song).SetBlockEnd(song + size - kBlockEndGap);
  SetCurrentSong(song);
  InitNewSongInBlock();
  const int32_t seq = NewSequence();
  if (seq <= 0) return -1;
  dirty();
  Ptr32 first = SeqEvents(seq);
  const uint32_t at = first - GetSeqPtr(seq);
  if (InsertEventSpace(first, 2 * notes) != 0) return -1;
  first = GetSeqPtr(seq) + at;
  for (int i = 0; i < notes; ++i) {
    const uint32_t word = static_cast<uint32_t>(kPositionBar1 + int64_t{i} * kStep) | 0x90u;
    const uint16_t selected = i % 50 == 0 ? 0x8000 : 0;
    host::Store32(first + 12 * i, 0, word);
    host::Store16(first + 12 * i, 4, static_cast<uint16_t>((36 + (i * 7) % 48) << 8 | (1 + i % 127) | selected));
    host::Store32(first + 12 * i + 6, 0, MakeNoteLengthCell(16 * kStep, 0x80));
    host::Store16(first + 12 * i + 6, 4, 0);
  }
  EndSongEdit();
  return seq;
}

double TimeRedraw(EditorWindowPtr window, int32_t seq, uint16_t flags) {
  WalkContext& walk = Walk();
  auto t0 = Clock::now();
  walk.drawing = 1;
  walk.mode = WALK_DRAW;
  walk.clipLeft = 0, walk.clipTop = 0, walk.clipRight = kWidth, walk.clipBottom = kHeight;
  walk.w = kWidth;
  walk.h = kHeight;
  DrawMatrixNotes(window, 0, 0, seq, flags);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Scrolls the content's left edge to the note at `index`.
void ScrollToNote(EditorWindowPtr window, int index) {
  const int32_t at = kPositionBar1 + index * kStep;
  EditorWindowRef(window).SetScrollX(
      static_cast<int32_t>((at - kBarOnePosition) / 256 / WindowTicksPerPixel(window)));
}

// Whether the note at `index` (in view) shows its velocity colour.
bool NoteShown(EditorWindowPtr window, int32_t seq, int index) {
  const Ptr32 note = SeqEvents(seq) + 12 * index;
  const int x = PositionToX(window, PositionOfWord(host::Load32(note, 0)));
  const int pitch = (host::Load16(note, 4) >> 8) & 0x7F, velocity = host::Load16(note, 4) & 0x7F;
  const int y = PitchRowY(window, 0, pitch);
  return (host::GetPixel(Port().dc, x + 6, y + 5) & 0xFFFFFF) ==
         (ColourOfEntry(VelocityColourEntry(velocity)) & 0xFFFFFF);
}

int Run(int redraws) {
  InitMemory();
  SetAlertObserver(&QuietAlert);
  ApplyWindowMetrics();

  Handle windowHandle = NewHandleClear(kEditorWindowSize);
  HLock(windowHandle);
  EditorWindowPtr window = HandleData(windowHandle);
  EditorWindowRef w(window);
  w.SetKind(kEditorWindowKindLive);
  w.SetType(WT_MATRIX);
  w.SetZoomH(4);  // 6 ticks a pixel
  w.SetZoomV(10);
  w.SetWidth(kWidth);
  w.SetHeight(kHeight);
  AdoptEditorWindowForTesting(window);
  SetCurrentEditorWindow(window);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "MatrixRedrawBenchmark";
  host::RegisterClassA(&wc);
  host::HWND hwnd = host::CreateWindowExA(0, "MatrixRedrawBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                          kWidth, kHeight, 0, 0, 0, 0);
  SavedWindowPort saved = EnterWindowPort(nullptr, hwnd, 32);
  ClipToPort();
  bool allShown = true;
  double redrawP50[3][3] = {}, scrollP50[3][3] = {};
  int32_t lastSeq = -1;
  for (int s = 0; s < 3; ++s) {
    const int notes = kSizes[s];
    const int32_t seq = MakeSong(notes);
    if (seq <= 0) return 1;
    lastSeq = seq;
    w.SetSequence(static_cast<int16_t>(seq));
    w.SetScrollY(PitchRowOffset(window, 90));
    // The left edge 8 notes in, in the middle, and 60 notes before the end.
    const int at[3] = {8, notes / 2, notes - 60};
    for (int p = 0; p < 3; ++p) {
      ScrollToNote(window, at[p]);
      const int32_t scroll = w.ScrollX();
      std::vector<double> redraw, scrolled;
      int visited = 0, drawn = 0;
      for (int i = 0; i < redraws + 5; ++i) {
        const double ms = TimeRedraw(window, seq, kDrawFlagsDefault);
        if (i >= 5) redraw.push_back(ms);
        visited = LastMatrixWalk().visited;
        drawn = LastMatrixWalk().drawn;
      }
      const bool shown = drawn > 0 && NoteShown(window, seq, at[p] + 4);
      allShown = allShown && shown;
      for (int i = 0; i < redraws; ++i) {
        w.SetScrollX(scroll + (i % 2 == 0 ? 8 : 0));
        scrolled.push_back(TimeRedraw(window, seq, kDrawFlagsDefault));
      }
      w.SetScrollX(scroll);
      const Figures f = Summarise(redraw), g = Summarise(scrolled);
      redrawP50[s][p] = f.p50;
      scrollP50[s][p] = g.p50;
      std::printf("%7d notes, %-6s redraw p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms | scroll p50 %7.3f ms  p99 %7.3f ms  "
                  "max %7.3f ms  (%d events walked, %d bars%s)\n",
                  notes, kWhere[p], f.p50, f.p99, f.max, g.p50, g.p99, g.max, visited, drawn,
                  shown ? "" : ", NOTE NOT SHOWN");
    }
  }
  for (int p = 0; p < 3; ++p) {
    std::printf("1M / 1k notes at the %-6s: redraw x%.2f, scroll x%.2f\n", kWhere[p],
                redrawP50[2][p] / std::max(redrawP50[0][p], 1e-6), scrollP50[2][p] / std::max(scrollP50[0][p], 1e-6));
  }
  // The selected-only pass in the middle of the largest sequence.
  ScrollToNote(window, kSizes[2] / 2);
  std::vector<double> selected;
  for (int i = 0; i < redraws + 5; ++i) {
    const double ms = TimeRedraw(window, lastSeq, kMatrixDrawSelected);
    if (i >= 5) selected.push_back(ms);
  }
  LeaveWindowPort(saved);
  const Figures s = Summarise(selected);
  std::printf("selected-only pass (1M notes, middle): p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d redraws\n", s.p50,
              s.p99, s.max, redraws);
  if (!allShown) {
    std::printf("a redraw did not show the note in view\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::string home = (fs::temp_directory_path() / "orvandel-matrix-redraw-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);
  const int result = orvandel::Run(quick ? 20 : 200);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}
