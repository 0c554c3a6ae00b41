// Figures for redrawing one Launch of the arrange window after its
// selection changed: a folder of 64 tracks with 200 Launches each (every
// Launch playing a sequence of 32 notes), rows of 36 pixels that show the
// events in miniature, one Launch toggled and its row walked with the
// pass that draws only the Launch the notice names.  It reports per-redraw
// latencies (p50, p99, max) and checks that the box was drawn (its
// selected look shows); it exits 1 when not.  A second figure is every
// visible row redrawn whole, as the content's full redraw draws them.
//
//   launch_redraw_benchmark            2000 redraws
//   launch_redraw_benchmark --quick    200 redraws (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "forms/item_drawing.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "host/user.h"
#include "platform/alerts.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800;
constexpr int kHeight = 440;
constexpr int kTracks = 64;
constexpr int kLaunchesPerTrack = 200;
constexpr int kNotes = 32;
constexpr int32_t kLaunchBar = 3840 << 8;
constexpr int32_t kLaunchOrigin = 0x870000;
constexpr int kRowsTop = 40;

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

// A sequence a bar long with notes in sixteenths over two octaves.
int32_t MakePattern() {
  const int32_t seq = NewSequence();
  if (seq <= 0) return -1;
  SequenceRef(GetSeqPtr(seq)).SetLength(kLaunchBar);
  SequenceRef(GetSeqPtr(seq)).SetMarkedName(' ', "Pattern");
  SequenceRef(GetSeqPtr(seq)).SetChannelByte(5);
  dirty();
  Ptr32 first = SeqEvents(seq);
  const uint32_t at = first - GetSeqPtr(seq);
  if (InsertEventSpace(first, 2 * kNotes) != 0) return -1;
  first = GetSeqPtr(seq) + at;
  for (int i = 0; i < kNotes; ++i) {
    const uint32_t word = static_cast<uint32_t>(0x960000 + i * (120 << 8)) | 0x90u;
    host::Store32(first + 12 * i, 0, word);
    host::Store16(first + 12 * i, 4, static_cast<uint16_t>((48 + i % 24) << 8 | 100));
    host::Store32(first + 12 * i + 6, 0, 0xFFFF1080u);
    host::Store16(first + 12 * i + 6, 4, 0);
  }
  EndSongEdit();
  return seq;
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
  const int32_t folder = NewSequence();
  if (folder <= 0) return 1;
  SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
  SequenceRef(GetSeqPtr(folder)).SetLength((kLaunchesPerTrack + 1) * kLaunchBar);
  for (int t = 0; t < kTracks; ++t)
    if (InsertTrack(folder, -1, 64) <= 0) return 1;
  const int32_t pattern = MakePattern();
  if (pattern <= 0) return 1;
  for (int b = 0; b < kLaunchesPerTrack; ++b)
    for (int t = 1; t <= kTracks; ++t)
      if (!CreateSeqOnTrack(folder, kLaunchOrigin + b * kLaunchBar, pattern, t, false)) {
        std::fprintf(stderr, "Launch %d on track %d not placed\n", b, t);
        return 1;
      }

  Handle windowHandle = NewHandleClear(kEditorWindowSize);
  HLock(windowHandle);
  EditorWindowPtr window = HandleData(windowHandle);
  EditorWindowRef w(window);
  w.SetKind(kEditorWindowKindLive);
  w.SetType(WT_ARRANGE);
  w.SetSequence(static_cast<int16_t>(folder));
  w.SetZoomH(12);
  w.SetZoomV(21);  // rows of 36: boxes with contents
  w.SetWidth(kWidth);
  w.SetHeight(kHeight);
  AdoptEditorWindowForTesting(window);
  SetCurrentEditorWindow(window);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "LaunchRedrawBenchmark";
  host::RegisterClassA(&wc);
  host::HWND hwnd = host::CreateWindowExA(0, "LaunchRedrawBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                          kWidth, kHeight, 0, 0, 0, 0);
  SavedWindowPort saved = EnterWindowPort(nullptr, hwnd, 32);
  ClipToPort();
  const int rowHeight = ArrangeRowHeight(window);
  // The Launch: on track 5, the sixth bar.
  const int track = 5;
  Ptr32 launch = FindLaunchOnTrack(SeqEvents(folder), TrackWord(track));
  for (int i = 0; i < 5 && launch; ++i) launch = FindLaunchOnTrack(launch + 4 * 6, TrackWord(track));
  if (!launch) return 1;
  WalkContext& walk = Walk();
  std::vector<double> ms;
  bool drawn = true;
  for (int i = 0; i < redraws + 10; ++i) {
    LaunchRef l(launch);
    l.SetFlags(static_cast<uint8_t>(l.Flags() ^ 0x80));
    auto t0 = Clock::now();
    walk.drawing = 1;
    walk.mode = WALK_DRAW;
    walk.x = 0;
    walk.w = kWidth;
    walk.h = static_cast<int16_t>(rowHeight);
    ArrangeDrawFlags() = kDrawNamedLaunches;
    TrackToDraw() = track;
    DrawnLaunches() = NamedLaunches{launch, 0};
    WalkEndItemCallback() = DrawSpecEnd;
    ForEachTrackRow(kRowsTop, folder, DrawTrackRow, track);
    ResetDrawFlags();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i >= 10) ms.push_back(elapsed);
    // A selected box has white lines inside its frame along the bottom.
    const BoxExtent box = LaunchBoxExtent(launch, 0);
    const int y = kRowsTop + (track - 1) * rowHeight + rowHeight - 3;
    const bool white = (host::GetPixel(Port().dc, box.x + box.w / 2, y) & 0xFFFFFF) == 0xFFFFFF;
    if (white != ((l.Flags() & 0x80) != 0)) drawn = false;
  }
  // Every visible row redrawn whole (backgrounds, every box with its
  // contents), as a full redraw of the content draws them.
  std::vector<double> rows;
  for (int i = 0; i < redraws / 10 + 5; ++i) {
    auto t0 = Clock::now();
    walk.drawing = 1;
    walk.mode = WALK_DRAW;
    walk.x = 0;
    walk.w = kWidth;
    walk.h = static_cast<int16_t>(rowHeight);
    walk.clipTop = kRowsTop;
    walk.clipBottom = kHeight;
    ArrangeDrawFlags() = kDrawFlagsDefault;
    WalkEndItemCallback() = DrawSpecEnd;
    ForEachTrackRow(kRowsTop, folder, DrawTrackRow, -1);
    ResetDrawFlags();
    if (i >= 5) rows.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  LeaveWindowPort(saved);
  const Figures all = Summarise(rows);
  std::printf("every visible row redrawn (%d rows of %d in %d x %d): p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
              (kHeight - kRowsTop + rowHeight - 1) / rowHeight, rowHeight, kWidth, kHeight, all.p50, all.p99, all.max);
  const Figures f = Summarise(ms);
  std::printf("one Launch redrawn after its selection changed (%d tracks x %d Launches, rows of %d): "
              "p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d redraws\n",
              kTracks, kLaunchesPerTrack, rowHeight, f.p50, f.p99, f.max, redraws);
  if (!drawn) {
    std::printf("the redraw did not show the selection\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::string home = (fs::temp_directory_path() / "orvandel-launch-redraw-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);
  const int result = orvandel::Run(quick ? 200 : 2000);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}
