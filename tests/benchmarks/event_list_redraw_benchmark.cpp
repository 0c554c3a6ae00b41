// Figures for the event list window over sequences of 1,000, 100,000 and
// 1,000,000 notes, scrolled to the start, the middle and the end: a full
// redraw of the window with its height cache cleared (as after an edit),
// a scroll (the view moved three rows down or back, the rows redrawn) and,
// in the middle, one row of a selection notice.  Reports p50, p99 and max
// per case, and per position the ratio of the 1M to the 1k p50; never
// fails on timing, exits 1 when the window is not drawn as asked (the
// height, the rows drawn, the first row shown).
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

#include "app/app_startup.h"
#include "dense_song.h"
#include "editors/common/draw_flags.h"
#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_updates.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/documents.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kStep = 6 * 256;  // a million notes fit the position range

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
  std::printf("  %-44s %4d   p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms  (target: under %.1f)\n", what,
              static_cast<int>(ms.size()), f.p50, f.p99, f.max, target);
}

// A sequence of `notes` notes 6 ticks apart (every position stays below the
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
    const int32_t position = bench::kDenseBar1 + i * kStep;
    host::Store32(cell, 0, static_cast<uint32_t>(position) | 0x90u);
    host::Store16(cell, 4, static_cast<uint16_t>((48 + i % 24) << 8 | 100));
    host::Store32(cell + kEventCellSize, 0, MakeNoteLengthCell(kStep / 2, 0x80));
    host::Store16(cell + kEventCellSize, 4, 0);
    cell += 2 * kEventCellSize;
  }
  SequenceRef(GetSeqPtr(n)).SetLength(notes * kStep);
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

namespace orvandel {
namespace {

constexpr int kSizes[] = {1000, 100000, 1000000};
const char* const kWhere[] = {"start", "middle", "end"};

struct SizeFigures {
  double full[3] = {}, scroll[3] = {};
};

// One size: a song of its own, its event list window at the three places.
bool RunSize(int notes, int rounds, SizeFigures& out) {
  const uint32_t size = static_cast<uint32_t>(notes) * 12 + 4 * 1024 * 1024;
  Handle songHandle = NewHandleClear(size);
  if (!songHandle) return false;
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
  const int32_t seq = ManyNotes(notes);
  if (seq <= 0) {
    std::fprintf(stderr, "the sequence was not built\n");
    return false;
  }
  SequenceRef(GetSeqPtr(seq)).SetParent(static_cast<int16_t>(root));
  WindowRecord* record = OpenWindowOfType(WT_EVENT_LIST, seq);
  if (!record) {
    std::fprintf(stderr, "no event list window\n");
    return false;
  }
  EditorWindowPtr window = FindEditorWindow(record);
  EventListWindowRef w(window);
  Redraw(record);  // the row height
  const int rh = std::max<int>(w.RowHeight(), 1);
  bool ok = true;
  std::printf("event list window: a sequence of %d notes\n", notes);
  const int rows[3] = {0, notes / 2, notes - 20};
  RowsWindow() = window;
  for (int p = 0; p < 3; ++p) {
    const int32_t scroll = rows[p] * rh;
    w.SetScrollY(scroll);
    // The full redraw.
    std::vector<double> full;
    Redraw(record);  // warm up
    for (int i = 0; i < rounds; ++i) {
      w.SetScrollY(scroll);
      w.SetCachedHeight(0);
      auto t0 = Clock::now();
      Redraw(record);
      full.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (w.CachedHeight() != static_cast<uint32_t>((notes + 2) * rh)) ok = false;
      if (LastListPass().rows < 5) ok = false;
    }
    // The scroll: three rows down or back, the rows redrawn.
    std::vector<double> scrolled;
    for (int i = 0; i < rounds; ++i) {
      w.SetScrollY(scroll + (i % 2 == 0 ? 3 * rh : 0));
      auto t0 = Clock::now();
      CallWindowHandler(record, RedrawRows);
      scrolled.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (LastListPass().rows < 5 || ArrangeDrawFlags() != kDrawFlagsDefault) ok = false;
    }
    // The first row drawn is the one the scroll names (from one row above
    // the clip, so within two rows of the top row).
    const Ptr32 firstShown = SeqEvents(seq) + w.FirstShownOffset();
    const int32_t firstRow = CountListRows(SeqEvents(seq), PositionOfWord(CellWord(firstShown)),
                                           WindowRowFilter(window), firstShown, false);
    const int32_t topRow = std::max<int32_t>(0, (w.ScrollY() - 2 * rh) / rh);
    if (firstRow < topRow - 2 || firstRow > topRow + 2) {
      std::fprintf(stderr, "first row drawn %d, expected about %d\n", firstRow, topRow);
      ok = false;
    }
    std::printf(" at the %s:\n", kWhere[p]);
    Report("full redraw (height cache cleared)", full, 16);
    Report("scroll by three rows", scrolled, 4);
    out.full[p] = Summarise(full).p50;
    out.scroll[p] = Summarise(scrolled).p50;
    if (p != 1) continue;
    // One row after its selection changed.
    w.SetScrollY(scroll);
    CallWindowHandler(record, RedrawRows);
    const Ptr32 events = SeqEvents(seq);
    const Ptr32 middle = EventOfRow(events, notes / 2 + 3, WindowRowFilter(window));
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
    Report("one row redrawn after its selection changed", one, 2);
  }
  CloseWindowRecord(record);
  auto& open = OpenDocuments();
  open.erase(std::remove(open.begin(), open.end(), &document), open.end());
  SetActiveDocument(nullptr);
  SetCurrentSong(0);
  return ok;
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
  bool ok = true;
  SizeFigures figures[3];
  for (int s = 0; s < 3; ++s) ok = RunSize(kSizes[s], rounds, figures[s]) && ok;
  for (int p = 0; p < 3; ++p) {
    std::printf("1M / 1k notes at the %-6s: full redraw x%.2f, scroll x%.2f\n", kWhere[p],
                figures[2].full[p] / std::max(figures[0].full[p], 1e-6),
                figures[2].scroll[p] / std::max(figures[0].scroll[p], 1e-6));
  }
  ResetWindowManagerForTesting();
  host::DestroyWindow(FrameWindow());
  std::filesystem::remove_all(home);
  if (!ok) {
    std::fprintf(stderr, "wrong result: the window was not drawn as asked\n");
    return 1;
  }
  return 0;
}
