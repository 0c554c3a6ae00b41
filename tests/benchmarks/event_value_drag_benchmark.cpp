// Figures for one drag step of a value in the event list: the velocity of
// every selected note of a sequence changed by one step through the list's
// value change (the change core over the selection, the default events
// learning, the interim notice), as each mouse move of a drag does.  The
// first step, which saves the undo image, is reported apart.  It checks
// that every note ends with the velocity the steps add up to and exits 1
// when not.
//
//   event_value_drag_benchmark            1,000 and 10,000 selected notes
//   event_value_drag_benchmark --quick    1,000 selected notes (for CI)
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_values.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/benchmarks/run_figures.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;

int alertsSeen = 0;
int CountAlert(int defaultButton, const std::string& text) {
  if (alertsSeen++ < 3) std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kTick = 0x100;
constexpr int kVelocity = 64;

// A current song with one sequence of `notes` selected notes.
class DragSong {
 public:
  explicit DragSong(int notes) {
    const uint32_t size = static_cast<uint32_t>(notes) * 32 + 1024 * 1024;
    handle_ = NewHandleClear(size);
    HLock(handle_);
    Ptr32 block = HandleData(handle_);
    SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
    SetCurrentSong(block);
    InitNewSongInBlock();
    sequence_ = NewSequence();
    for (int k = 0; k < notes; ++k) {
      Ptr32 at = InsertEventCells(GetSeqPtr(sequence_), 2, static_cast<uint32_t>(kBar1 + k * 240 * kTick), 0);
      if (!at) break;
      EventCellRef cell(at);
      cell.SetStatus(0x90);
      cell.SetData(static_cast<uint16_t>(0x8000 | (60 + k % 24) << 8 | kVelocity));
      cell.Next(1).Set(MakeNoteLengthCell(120 * kTick, 0x80), 0);
    }
  }
  ~DragSong() {
    SetCurrentSong(0);
    DisposeHandle(handle_);
  }
  DragSong(const DragSong&) = delete;
  DragSong& operator=(const DragSong&) = delete;
  int32_t sequence() const { return sequence_; }

 private:
  Handle handle_ = 0;
  int32_t sequence_ = -1;
};

bool VelocitiesAre(int32_t sequence, int notes, int velocity) {
  Ptr32 list = SeqEvents(sequence);
  CellSpan span = ListSpan(list);
  int count = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (Data2OfWord(CellData(c)) != velocity) return false;
    ++count;
  }
  return count == notes;
}

bool RunDrag(int notes, int steps) {
  DragSong song(notes);
  testing::TestEditorWindow window(static_cast<int16_t>(song.sequence()));
  SetCurrentEditorWindow(window.address());  // thru off: no preview
  ResetEventListEditingForTesting();
  const ListFieldChange velocity{ListField::kByte, kValueVelocity, false};
  std::vector<double> ms;
  double first = 0;
  int expected = kVelocity;
  for (int s = 0; s < steps; ++s) {
    const int step = (s % 8) < 4 ? 1 : -1;  // up and down, as a hand drags
    Ptr32 clicked = SkipContinuations(ListSpan(SeqEvents(song.sequence())), SeqEvents(song.sequence()));
    const auto t0 = Clock::now();
    ListValueChanged(clicked, velocity, kVelocity + step, kVelocity, 0);
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    expected += step;
    if (s == 0) first = took;
    else ms.push_back(took);
    // The notice pass of the idle loop between two mouse moves.
    ProcessChangeNotices(FillBuffer());
  }
  SetCurrentEditorWindow(0);
  std::printf("%6d notes: first step (undo image) %.2f ms\n", notes, first);
  char what[48];
  std::snprintf(what, sizeof what, "%d notes, a step", notes);
  Report(what, ms);
  const bool ok = VelocitiesAre(song.sequence(), notes, expected);
  if (!ok) std::fprintf(stderr, "%d notes: velocities are not %d\n", notes, expected);
  return ok;
}

int Run(bool quick) {
  SetAlertObserver(&CountAlert);
  bool ok = RunDrag(1000, quick ? 50 : 400);
  if (!quick) ok = RunDrag(10000, 100) && ok;
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, orvandel::Run); }
