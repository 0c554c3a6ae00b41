// Figures for the event list window over a sequence of 100,000 notes,
// scrolled to the middle: a full redraw of the window, the rows alone
// redrawn (the update pass's "redraw the rows"), and one row of a
// selection notice.  Reports p50, p99 and max per redraw; never fails on
// timing, exits 1 when the window is not drawn as asked.
//   event_list_redraw_benchmark            200 redraws of each kind
//   event_list_redraw_benchmark --quick    20 (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "dense_song.h"
#include "editors/common/draw_flags.h"
#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_updates.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "forms/change_queue.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/app_startup.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNotes = 100000;
constexpr int32_t kSixtyFourth = 60 * 256;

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

// A sequence of `notes` notes a 64th apart (every position stays below the
// end marker's), each with its length cell; 0 when it cannot be made.
int32_t ManyNotes(int notes) {
  const int32_t n = NewSequence();
  if (n <= 0) return 0;
  Ptr32 header = GetSeqPtr(n);
  const Ptr32 end = ListEndMarker(ListSpan(SequenceRef(header).Events()));
  const uint32_t offset = end - header;
  dirty();
  if (InsertEventSpace(end, 2 * notes) != 0) {
    EndSongEdit();
    return 0;
  }
  Ptr32 cell = GetSeqPtr(n) + offset;
  for (int i = 0; i < notes; ++i) {
    const int32_t position = bench::kDenseBar1 + i * kSixtyFourth;
    host::Store32(cell, 0, static_cast<uint32_t>(position) | 0x90u);
    host::Store16(cell, 4, static_cast<uint16_t>((48 + i % 24) << 8 | 100));
    host::Store32(cell + kEventCellSize, 0, MakeNoteLengthCell(kSixtyFourth / 2, 0x80));
    host::Store16(cell + kEventCellSize, 4, 0);
    cell += 2 * kEventCellSize;
  }
  SequenceRef(GetSeqPtr(n)).SetLength(notes * kSixtyFourth);
  EndSongEdit();
  return n;
}

void Redraw(WindowRecord* r) {
  host::InvalidateRect(r->window, nullptr, host::FALSE);
  host::UpdateWindow(r->window);
}

// The reaction carried out inside the window's drawing context, as the
// update pass runs it.
struct PendingReaction {
  EditorWindowPtr window = 0;
  uint8_t* notice = nullptr;
  EventListReaction reaction;
};
PendingReaction& Pending() {
  static PendingReaction pending;
  return pending;
}
void ApplyPending() {
  PendingReaction& p = Pending();
  SetCurrentEditorWindow(p.window);
  ApplyEventListReaction(p.window, NoticeRef(p.notice), p.reaction);
}
EditorWindowPtr& RowsWindow() {
  static EditorWindowPtr window = 0;
  return window;
}
void RedrawRows() {
  SetCurrentEditorWindow(RowsWindow());
  RedrawListContent(kListDrawAll, true);
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  using namespace orvandel;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 20 : 200;
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("orvandel-eventlist-" + std::to_string(::getpid()));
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
  const int32_t seq = ManyNotes(kNotes);
  if (seq <= 0) {
    std::fprintf(stderr, "the sequence was not built\n");
    return 1;
  }
  SequenceRef(GetSeqPtr(seq)).SetParent(static_cast<int16_t>(root));
  WindowRecord* record = OpenWindowOfType(WT_EVENT_LIST, seq);
  if (!record) {
    std::fprintf(stderr, "no event list window\n");
    return 1;
  }
  EditorWindowPtr window = FindEditorWindow(record);
  EventListWindowRef w(window);
  Redraw(record);  // the row height
  const int rh = std::max<int>(w.RowHeight(), 1);
  w.SetScrollY(kNotes / 2 * rh);
  bool ok = true;

  // The full redraw.
  std::vector<double> full;
  Redraw(record);  // warm up
  for (int i = 0; i < rounds; ++i) {
    w.SetCachedHeight(0);
    auto t0 = Clock::now();
    Redraw(record);
    full.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (w.CachedHeight() != static_cast<uint32_t>((kNotes + 2) * rh)) ok = false;
    if (LastListPass().rows < 5) ok = false;
  }

  // The rows alone.
  std::vector<double> rows;
  RowsWindow() = window;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    CallWindowHandler(record, RedrawRows);
    rows.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (LastListPass().rows < 5 || ArrangeDrawFlags() != kDrawFlagsDefault) ok = false;
  }

  // One row after its selection changed.
  const Ptr32 events = SeqEvents(seq);
  const Ptr32 middle = EventOfRow(events, kNotes / 2 + 3, WindowRowFilter(window));
  std::vector<double> one;
  uint8_t notice[kNoticeLongSize + 2] = {};
  for (int i = 0; i < rounds && middle; ++i) {
    NoticeRef n(notice);
    n.setCode(CN_SELECTION);
    n.setSize(kNoticeLongSize);
    n.setSong(block);
    n.setWindow(window);
    n.setValue(seq);
    n.setFirst(middle);
    SetCellSelected(middle, i % 2 == 0);
    Pending() = PendingReaction{window, notice, EventListReactionTo(window, n)};
    if (Pending().reaction.rowFlags != kListDrawNamed) ok = false;
    auto t0 = Clock::now();
    CallWindowHandler(record, ApplyPending);
    one.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (LastListPass().rows != 1) ok = false;
  }
  if (!middle) ok = false;

  std::printf("event list window: a sequence of %d notes, scrolled to the middle\n", kNotes);
  Report("full redraw", full, 2);
  Report("the rows redrawn", rows, 2);
  Report("one row redrawn after its selection changed", one, 2);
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
