// Figures for redrawing the matrix window's content in the middle of a
// sequence of 100,000 notes: the background, the time grid and the bars
// of every visible note (an 800 x 600 content, rows of 8 pixels), the walk
// going through the list once up to the first note past the clip.  It
// reports per-redraw latencies (p50, p99, max) and checks that a note in
// view was drawn in its velocity colour; it exits 1 when not.  A second
// figure is the selected-only pass of a velocity drag.
//
//   matrix_redraw_benchmark            500 redraws
//   matrix_redraw_benchmark --quick    50 redraws (for CI)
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
#include "song/song_pointers.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kNotes = 100000;
constexpr int32_t kStep = 60 << 8;  // a note every 64th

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

// The notes: pitches walking over four octaves, velocities over the whole
// range, a quarter long, every 50th selected.
int32_t MakeSequence() {
  const int32_t seq = NewSequence();
  if (seq <= 0) return -1;
  dirty();
  Ptr32 first = SeqEvents(seq);
  const uint32_t at = first - GetSeqPtr(seq);
  if (InsertEventSpace(first, 2 * kNotes) != 0) return -1;
  first = GetSeqPtr(seq) + at;
  for (int i = 0; i < kNotes; ++i) {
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

int Run(int redraws) {
  InitMemory();
  SetAlertObserver(&QuietAlert);
  const uint32_t size = 8 * 1024 * 1024;
  Handle songHandle = NewHandleClear(size);
  HLock(songHandle);
  Ptr32 song = HandleData(songHandle);
  SongHeaderRef(song).SetBlockEnd(song + size - kBlockEndGap);
  SetCurrentSong(song);
  InitNewSongInBlock();
  ApplyWindowMetrics();
  const int32_t seq = MakeSequence();
  if (seq <= 0) return 1;

  Handle windowHandle = NewHandleClear(kEditorWindowSize);
  HLock(windowHandle);
  EditorWindowPtr window = HandleData(windowHandle);
  EditorWindowRef w(window);
  w.SetKind(kEditorWindowKindLive);
  w.SetType(WT_MATRIX);
  w.SetSequence(static_cast<int16_t>(seq));
  w.SetZoomH(12);
  w.SetZoomV(10);
  w.SetWidth(kWidth);
  w.SetHeight(kHeight);
  AdoptEditorWindowForTesting(window);
  SetCurrentEditorWindow(window);
  // The middle of the sequence at the content's left edge, the middle
  // octaves in view.
  const int32_t middle = kPositionBar1 + (kNotes / 2) * kStep;
  w.SetScrollX(static_cast<int32_t>((middle - kBarOnePosition) / 256 / WindowTicksPerPixel(window)));
  w.SetScrollY(PitchRowOffset(window, 90));

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "MatrixRedrawBenchmark";
  host::RegisterClassA(&wc);
  host::HWND hwnd = host::CreateWindowExA(0, "MatrixRedrawBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                          kWidth, kHeight, 0, 0, 0, 0);
  SavedWindowPort saved = EnterWindowPort(nullptr, hwnd, 32);
  ClipToPort();
  std::vector<double> full, selected;
  int visited = 0, drawn = 0;
  for (int i = 0; i < redraws + 5; ++i) {
    const double ms = TimeRedraw(window, seq, kDrawFlagsDefault);
    if (i >= 5) full.push_back(ms);
    visited = LastMatrixWalk().visited;
    drawn = LastMatrixWalk().drawn;
  }
  // A note in view: the first one at or after the middle.
  Ptr32 list = SeqEvents(seq);
  const Ptr32 note = list + 12 * (kNotes / 2 + 4);
  const int x = PositionToX(window, PositionOfWord(host::Load32(note, 0)));
  const int pitch = (host::Load16(note, 4) >> 8) & 0x7F, velocity = host::Load16(note, 4) & 0x7F;
  const int y = PitchRowY(window, 0, pitch);
  const bool shown = (host::GetPixel(Port().dc, x + 6, y + 5) & 0xFFFFFF) ==
                     (ColourOfEntry(VelocityColourEntry(velocity)) & 0xFFFFFF);
  for (int i = 0; i < redraws + 5; ++i) {
    const double ms = TimeRedraw(window, seq, kMatrixDrawSelected);
    if (i >= 5) selected.push_back(ms);
  }
  LeaveWindowPort(saved);
  const Figures f = Summarise(full), s = Summarise(selected);
  std::printf("matrix content redrawn in the middle of %d notes (%d x %d, rows of %d, %d events walked, %d bars): "
              "p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d redraws\n",
              kNotes, kWidth, kHeight, MatrixRowHeight(window), visited, drawn, f.p50, f.p99, f.max, redraws);
  std::printf("selected-only pass: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", s.p50, s.p99, s.max);
  if (!shown || drawn == 0) {
    std::printf("the redraw did not show the note in view\n");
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
  const int result = orvandel::Run(quick ? 50 : 500);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}
