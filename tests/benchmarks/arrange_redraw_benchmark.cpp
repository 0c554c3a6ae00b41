// Figures for the arrange window of an 800 x 440 window over a folder of
// 64 tracks and 200 Launches (each plays a sequence of 16 notes) at the
// tallest rows: a full redraw of the window, the redraw of one Launch after
// its selection changed (the update pass's reaction to the notice), and the
// ruler strip over a song of 3,000 bars with 1,000 signature changes,
// redrawn whole at the widest zoom and in the window scrolled across.
// Reports p50, p99 and max per redraw; never fails on timing, exits 1 when
// the window is not drawn as asked.
//   arrange_redraw_benchmark            200 redraws of each kind
//   arrange_redraw_benchmark --quick    20 (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_startup.h"
#include "dense_song.h"
#include "editors/arrange/arrange_updates.h"
#include "editors/arrange/arrange_window.h"
#include "editors/common/draw_flags.h"
#include "editors/common/ruler_drawing.h"
#include "forms/editor_frame.h"
#include "host/gdi.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 64, kLaunches = 200, kNotes = 16;
constexpr int kBars = 3000, kChanges = 1000;
constexpr int32_t kBar = 0xF0000;
constexpr uint8_t kTallestRows = 31;

int CountAlert(int defaultButton, const std::string& text) {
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
void Report(const char* what, std::vector<double>& ms, double target) {
  Figures f = Summarise(ms);
  std::printf("%-52s %4d   p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms  (target: under %.1f)\n", what,
              static_cast<int>(ms.size()), f.p50, f.p99, f.max, target);
}

// The song: 64 tracks in the root, 200 Launches over them, and the
// signature changes every third bar.
bool BuildSong(int32_t root) {
  for (int t = 0; t < kTracks; ++t) {
    if (InsertTrack(root, -1, 64) <= 0) return false;
  }
  const int32_t origin = SongHeaderRef(CurrentSong()).StartOffset();
  for (int i = 0; i < kLaunches; ++i) {
    const int32_t seq = bench::DenseSequence(kNotes, 48 + i % 24);
    if (seq <= 0) return false;
    if (!CreateSeqOnTrack(root, origin + (i / kTracks) * 4 * kBar, seq, 1 + i % kTracks, false)) return false;
  }
  int32_t position = 0x960000;
  int changes = 0;
  for (int bars = 0; bars < kBars; ++bars) {
    if (bars % 3 == 0 && changes < kChanges) {
      if (!AddTimeSignature(0, position, changes % 2 ? 3 : 2, 2, 0, 0, false)) return false;
      ++changes;
    }
    position += ((changes - 1) % 2 ? 3 : 2) * 960 * 256;
  }
  SequenceRef(GetSeqPtr(root)).SetLength(position - 0x960000);
  return true;
}

// The reaction carried out inside the window's drawing context, as the
// update pass runs it.
struct PendingReaction {
  EditorWindowPtr window = 0;
  uint8_t* notice = nullptr;
  ArrangeReaction reaction;
};
PendingReaction& Pending() {
  static PendingReaction pending;
  return pending;
}
void ApplyPending() {
  PendingReaction& p = Pending();
  SetCurrentEditorWindow(p.window);
  ApplyArrangeReaction(p.window, NoticeRef(p.notice), p.reaction);
}

void DrawStrip() { DrawLocatorRange(0, 0, 0); }

// How many pixels of the window's ruler strip differ from its first.
int StripInk(WindowRecord* r, EditorWindowPtr window) {
  FrameRect strip;
  GetContentRect(window, &strip, kContentKeepTopRuler);
  const int h = EditorFrameRef(window).HeaderHeight();
  host::HDC dc = host::GetDC(r->window);
  const host::COLORREF first = host::GetPixel(dc, strip.x, strip.y);
  int ink = 0;
  for (int y = strip.y; y < strip.y + h; ++y)
    for (int x = strip.x; x < strip.x + strip.w; x += 3) ink += host::GetPixel(dc, x, y) != first;
  host::ReleaseDC(r->window, dc);
  return ink;
}

void Redraw(WindowRecord* r) {
  host::InvalidateRect(r->window, nullptr, host::FALSE);
  host::UpdateWindow(r->window);
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  using namespace orvandel;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 20 : 200;
  std::filesystem::path home = std::filesystem::temp_directory_path() / ("orvandel-arrange-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("ORVANDEL_HOME", home.c_str(), 1);
  host::UseVirtualClock();
  SetAlertObserver(&CountAlert);
  FillDocumentTypesAndHooks();
  if (!InitWindowSystem() || !CreateFrameWindow()) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  host::MoveWindow(FrameWindow(), 0, 0, 1200, 800, host::TRUE);
  host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
  AllocWindowClasses();
  const uint32_t size = 16 * 1024 * 1024;
  Handle songHandle = NewHandleClear(size);
  HLock(songHandle);
  Ptr32 block = HandleData(songHandle);
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  SetCurrentSong(block);
  InitNewSongInBlock();
  Document document;
  document.songHandle = songHandle;
  OpenDocuments().push_back(&document);
  SetActiveDocument(&document);
  const int32_t root = SongHeaderRef(block).RootFolder();
  if (!BuildSong(root)) {
    std::fprintf(stderr, "the song was not built\n");
    return 1;
  }
  WindowRecord* record = OpenWindowOfType(WT_ARRANGE, root);
  if (!record) {
    std::fprintf(stderr, "no arrange window\n");
    return 1;
  }
  EditorWindowPtr window = FindEditorWindow(record);
  EditorWindowRef w(window);
  w.SetZoomV(kTallestRows);
  bool ok = true;

  // The full redraw.
  std::vector<double> full;
  Redraw(record);  // warm up
  for (int i = 0; i < rounds; ++i) {
    w.SetCachedHeight(0);
    auto t0 = Clock::now();
    Redraw(record);
    full.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    // Every row was laid out: the height cache covers them.
    if (static_cast<int>(w.CachedHeight()) < kTracks * 255) ok = false;
  }

  // One Launch after its selection changed.
  Ptr32 launch = SeqEvents(root);
  std::vector<double> one;
  uint8_t notice[kNoticeLongSize + 2] = {};
  for (int i = 0; i < rounds; ++i) {
    NoticeRef n(notice);
    n.setCode(CN_EVENT_SELECTION);
    n.setSize(kNoticeLongSize);
    n.setSong(block);
    n.setValue(root);
    n.setFirst(launch);
    SetCellSelected(launch, i % 2 == 0);
    Pending() = PendingReaction{window, notice, ArrangeReactionTo(window, n)};
    if (Pending().reaction.contentFlags != 64) ok = false;
    auto t0 = Clock::now();
    CallWindowHandler(record, ApplyPending);
    one.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (ArrangeDrawFlags() != kDrawFlagsDefault) ok = false;
  }

  // The ruler strip: whole at the widest zoom, then scrolled across.
  std::vector<double> strip, scrolled;
  SetCurrentEditorWindow(window);
  w.SetZoomH(21);
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    CallWindowHandler(record, DrawStrip);
    strip.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  w.SetZoomH(11);
  const int64_t songPixels = int64_t{SequenceRef(GetSeqPtr(root)).Length()} / 256 / 60;
  for (int i = 0; i < rounds; ++i) {
    w.SetScrollX(static_cast<int32_t>(songPixels * i / std::max(rounds, 1)));
    auto t0 = Clock::now();
    CallWindowHandler(record, DrawStrip);
    scrolled.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  // The strip shows its bars.
  if (StripInk(record, window) == 0) ok = false;

  std::printf("arrange window 800 x 440: %d tracks, %d objects of %d notes, rows of 255 pixels\n", kTracks,
              kLaunches, kNotes);
  Report("full redraw", full, 10);
  Report("one object redrawn after its selection changed", one, 0.5);
  Report("ruler strip of 3000 bars, 1000 changes, whole", strip, 2);
  Report("ruler strip, window scrolled across", scrolled, 2);
  CloseWindowRecord(record);
  ResetWindowManagerForTesting();
  host::DestroyWindow(FrameWindow());
  std::filesystem::remove_all(home);
  if (!ok) {
    std::fprintf(stderr, "wrong result: the window was not drawn as asked\n");
    return 1;
  }
  return 0;
}
