// Figures for the track activity meters of an arrange window over a folder
// of 378 tracks: the collection of a full monitor ring (80 entries, one
// Launch a track) into the meter bytes, and the meter pass of the 30 ms
// tick over all 378 rows, every row with a new bar, and every row
// shrinking.  Reports p50, p99 and max per pass; never fails on timing,
// exits 1 when the meters do not do what they should.
//   track_meters_benchmark            500 passes of each kind
//   track_meters_benchmark --quick    50 (for CI)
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
#include "editors/arrange/track_meters.h"
#include "engine/monitor_ring.h"
#include "engine/song_activation.h"
#include "host/kernel/clock.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "run_figures.h"
#include "song/documents.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = kMeterRows;
constexpr int kRingEntries = static_cast<int>(kMonitorRingEntries);

int CountAlert(int defaultButton, const std::string& text) {
  std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

EditorWindowPtr benchWindow = 0;
void StepMeters() { StepTrackMeters(benchWindow); }

double Millis(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  using namespace orvandel;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 50 : 500;
  std::filesystem::path home = std::filesystem::temp_directory_path() / ("orvandel-meters-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("ORVANDEL_HOME", home.c_str(), 1);
  host::UseVirtualClock();
  SetAlertObserver(&CountAlert);
  FillDocumentTypesAndHooks();
  if (!InitWindowSystem() || !CreateFrameWindow()) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  host::MoveWindow(FrameWindow(), 0, 0, 1200, 1000, host::TRUE);
  host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
  AllocWindowClasses();
  const uint32_t size = 4 * 1024 * 1024;
  Handle songHandle = NewHandleClear(size);
  HLock(songHandle);
  Ptr32 block = HandleData(songHandle);
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  SetCurrentSong(block);
  InitNewSongInBlock();
  SetActiveSong(block);
  Document document;
  document.songHandle = songHandle;
  OpenDocuments().push_back(&document);
  SetActiveDocument(&document);
  const int32_t root = SongHeaderRef(block).RootFolder();
  while (TrackCount(GetSeqPtr(root)) < kTracks) {
    if (InsertTrack(root, -1, 64) <= 0) {
      std::fprintf(stderr, "the tracks were not made\n");
      return 1;
    }
  }
  // One sequence on each of the first 80 tracks.
  std::vector<int32_t> seqs;
  const int32_t origin = SongHeaderRef(block).StartOffset();
  for (int t = 1; t <= kRingEntries; ++t) {
    Ptr32 launch = CreateSeqOnTrack(root, origin, -1, t, false);
    if (!launch) {
      std::fprintf(stderr, "no Launch on track %d\n", t);
      return 1;
    }
    const int32_t seq = LaunchRef(launch).Sequence();
    SequenceRef(GetSeqPtr(seq)).SetParent(root);
    seqs.push_back(seq);
  }
  WindowRecord* record = OpenWindowOfType(WT_ARRANGE, root);
  if (!record) {
    std::fprintf(stderr, "no arrange window\n");
    return 1;
  }
  benchWindow = FindEditorWindow(record);
  EditorWindowRef(benchWindow).SetZoomV(0);  // the lowest rows: most of them in the window
  std::span<int8_t> meters = TrackMeterBytes(benchWindow);
  if (meters.size() != static_cast<size_t>(kTracks)) {
    std::fprintf(stderr, "no meter bytes\n");
    return 1;
  }
  bool ok = true;

  // A full ring collected.
  std::vector<double> collect;
  for (int i = 0; i < rounds; ++i) {
    ResetMonitorRing();
    for (int t = 0; t < kRingEntries; ++t) {
      Ptr32 launch = FindLaunchOfSeq(SeqEvents(root), seqs[static_cast<size_t>(t)]);
      WriteMonitorEntry(launch, 0x90, 60, static_cast<uint8_t>(1 + (i + t) % 127));
    }
    const uint32_t from = MonitorRingReadPosition(), to = TakeMonitorRingPassEnd();
    auto t0 = Clock::now();
    const int set = CollectMeterEvents(meters, root, from, to);
    collect.push_back(Millis(t0));
    SetMonitorRingReadPosition(to);
    if (set != kRingEntries) ok = false;
  }

  // The pass with a new bar on every row, then passes that shrink them.
  std::vector<double> bars, shrinking;
  for (int i = 0; i < rounds; ++i) {
    for (int t = 0; t < kTracks; ++t) meters[static_cast<size_t>(t)] = static_cast<int8_t>(-(1 + (i + t) % 64));
    auto t0 = Clock::now();
    CallWindowHandler(record, StepMeters);
    bars.push_back(Millis(t0));
    if (meters[0] <= 0) ok = false;
    t0 = Clock::now();
    CallWindowHandler(record, StepMeters);
    shrinking.push_back(Millis(t0));
  }

  std::printf("track meters of an arrange window, %d tracks\n", kTracks);
  Report("collect 80 ring entries", collect);
  Report("meter pass, new bars", bars);
  Report("meter pass, shrinking", shrinking);
  std::printf("(target: a meter pass under 0.3 ms)\n");
  CloseWindowRecord(record);
  ResetWindowManagerForTesting();
  host::DestroyWindow(FrameWindow());
  std::filesystem::remove_all(home);
  if (!ok) {
    std::fprintf(stderr, "wrong result: the meters were not collected or stepped\n");
    return 1;
  }
  return 0;
}
