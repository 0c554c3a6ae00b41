// Figures for the controller lanes: a full redraw of a lane of 50,000
// controller events in the middle of its sequence (an 800 x 120 lane box
// with the background of notes and other controllers), and the line
// tool's ramp from 0 to 127 over 64 bars (the events inserted in the song,
// taken out again between runs).  It reports p50, p99 and max of each and
// checks that the lane drew its points and that the ramp made its events;
// it exits 1 when not.
//
//   lane_redraw_benchmark            500 redraws, 100 ramps
//   lane_redraw_benchmark --quick    50 redraws, 10 ramps (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/common/editor_colors.h"
#include "editors/common/time_axis.h"
#include "editors/hyper/lane_definition.h"
#include "editors/hyper/lane_drawing.h"
#include "editors/hyper/lane_editing.h"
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
#include "platform/window_port.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/hyper_lane_definition.h"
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
constexpr int kLaneHeight = 120;
constexpr int kEvents = 50000;
constexpr int32_t kStep = 30 << 8;  // an event every 128th
constexpr int32_t kBarUnits = 3840 << 8;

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

// Volume events walking up and down, every tenth a modulation event and
// every twentieth a note, so that the background has its dots and marks.
int32_t MakeSequence() {
  const int32_t seq = NewSequence();
  if (seq <= 0) return -1;
  dirty();
  Ptr32 first = SeqEvents(seq);
  const uint32_t at = first - GetSeqPtr(seq);
  if (InsertEventSpace(first, kEvents) != 0) return -1;
  first = GetSeqPtr(seq) + at;
  for (int i = 0; i < kEvents; ++i) {
    const uint32_t word = static_cast<uint32_t>(kBarOnePosition + int64_t{i} * kStep);
    const int value = (i / 2) % 128;
    uint16_t data = static_cast<uint16_t>(7 << 8 | value);
    uint8_t status = 0xB0;
    if (i % 10 == 5) data = static_cast<uint16_t>(1 << 8 | (127 - value));
    if (i % 20 == 15) {
      // A note-on with the no-length cell stands in for a note here: the
      // list keeps one cell an event.
      status = 0x90;
      data = static_cast<uint16_t>((40 + i % 40) << 8 | 0);
    }
    host::Store32(first + 6 * i, 0, word | status);
    host::Store16(first + 6 * i, 4, data);
  }
  EndSongEdit();
  return seq;
}

double TimeRedraw(int32_t seq) {
  WalkContext& walk = Walk();
  auto t0 = Clock::now();
  walk.drawing = 1;
  walk.mode = WALK_DRAW;
  walk.clipLeft = 0, walk.clipTop = 0, walk.clipRight = kWidth, walk.clipBottom = kLaneHeight;
  DrawHyperLane(kLaneDrawNormal, seq, 0, 0, 0, kWidth, kLaneHeight, 0, kLaneWalkLimit, 0);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int Run(int redraws, int ramps) {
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
  LaneDefinitionRef lane(LaneDefinitionRef::InSequenceHeader(GetSeqPtr(seq)));
  lane.SetChannelByte(0x10);
  lane.SetKind(7);

  Handle windowHandle = NewHandleClear(kEditorWindowSize);
  HLock(windowHandle);
  EditorWindowPtr window = HandleData(windowHandle);
  EditorWindowRef w(window);
  w.SetKind(kEditorWindowKindLive);
  w.SetType(WT_ARRANGE);
  w.SetSequence(static_cast<int16_t>(seq));
  w.SetZoomH(12);
  w.SetWidth(kWidth);
  w.SetHeight(kLaneHeight);
  AdoptEditorWindowForTesting(window);
  SetCurrentEditorWindow(window);
  const int32_t middle = kBarOnePosition + (kEvents / 2) * kStep;
  w.SetScrollX(static_cast<int32_t>((middle - kBarOnePosition) / 256 / WindowTicksPerPixel(window)));

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "LaneRedrawBenchmark";
  host::RegisterClassA(&wc);
  host::HWND hwnd = host::CreateWindowExA(0, "LaneRedrawBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                          kWidth, kLaneHeight, 0, 0, 0, 0);
  SavedWindowPort saved = EnterWindowPort(nullptr, hwnd, 32);
  ClipToPort();
  std::vector<double> full;
  int handles = 0, dots = 0;
  for (int i = 0; i < redraws + 5; ++i) {
    const double ms = TimeRedraw(seq);
    if (i >= 5) full.push_back(ms);
    handles = LastLaneDrawing().handles;
    dots = LastLaneDrawing().dots;
  }

  // The ramp: a sequence with one volume event of 0, the line to 127 over
  // 64 bars, its events purged again after each run.
  const int32_t rampSeq = NewSequence();
  if (rampSeq <= 0) return 1;
  dirty();
  Ptr32 first = SeqEvents(rampSeq);
  const uint32_t at = first - GetSeqPtr(rampSeq);
  if (InsertEventSpace(first, 1) != 0) return 1;
  first = GetSeqPtr(rampSeq) + at;
  host::Store32(first, 0, static_cast<uint32_t>(kBarOnePosition) | 0xB0u);
  host::Store16(first, 4, static_cast<uint16_t>(7 << 8));
  EndSongEdit();
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
  std::vector<double> rampMs;
  int made = 0;
  for (int i = 0; i < ramps + 1; ++i) {
    auto t0 = Clock::now();
    made = DrawLaneLine(rampSeq, volume, kStatusLaunch, kBarOnePosition, kBarOnePosition + 64 * kBarUnits, 127);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (i >= 1) rampMs.push_back(ms);
    PurgeMarkedEvents(rampSeq, volume);
  }
  LeaveWindowPort(saved);
  const Figures f = Summarise(full), r = Summarise(rampMs);
  std::printf("lane of %d events redrawn in its middle (%d x %d, %d points in view, %d background dots): "
              "p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d redraws\n",
              kEvents, kWidth, kLaneHeight, handles, dots, f.p50, f.p99, f.max, redraws);
  std::printf("ramp 0 to 127 over 64 bars (%d events): p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d ramps\n", made,
              r.p50, r.p99, r.max, ramps);
  if (handles == 0 || made != 127) {
    std::printf("the lane drew no points or the ramp did not make one event a value\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::string home = (fs::temp_directory_path() / "orvandel-lane-redraw-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);
  const int result = orvandel::Run(quick ? 50 : 500, quick ? 10 : 100);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}
