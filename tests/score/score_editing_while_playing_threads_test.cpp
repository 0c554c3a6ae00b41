// The score's and the event list window's edits while a song plays: the
// engine tick runs on a thread of its own, as the timer thread runs it,
// while this thread commits score drags (time and pitch, and the Ctrl copy),
// inserts notes from the Partbox and runs the event list window's commands
// (copy, paste, cut, clear, the pencil's insert, the selection's delete),
// each with its undo step, on the sequence that plays.  ThreadSanitizer
// watches both threads: whatever the tick reads changes only inside the
// song edit lock.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/list_delete.h"
#include "editors/event_list/list_edit_commands.h"
#include "engine/engine_tick.h"
#include "host/kernel/clock.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_changes.h"
#include "score/layout/current_staff.h"
#include "score/layout/interpretation.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_relayout_flags.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_insert.h"
#include "song/change_queue.h"
#include "song/clipboard.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/pending_sequence_update.h"
#include "song/quiet_song_edit.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/engine/playback_fixture.h"
#include "tests/platform/editor_window_support.h"
#include "tests/score/score_window_view.h"

namespace orvandel::testing {
namespace {

class ScoreEditingWhilePlayingTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0);
    LoadGlobalFormat();
    WorkingFormat().SetNotationOptions(0);
    WorkingFormat().SetDisplayOptions(0);
    BeginInterpretationRefresh();
    // No style pass left pending by an earlier test's style change.
    SetStylePassFlags(0);
    ResetUndoForTesting();
    ResetClipboardForTesting();
    ResetScoreChangesForTesting();
    ResetPartboxForTesting();
    ResetPartboxInsertForTesting();
    ResetDefaultEvents();
    ResetEventListEditingForTesting();
    ResetChangeQueue();
    InitPartbox(0);
    Preferences().SetUndoUnasked(true);
    // Twelve quarter notes from bar 1 (keys from 60), on the treble staff
    // style, placed and played.
    Instrument(64, 0, 1);
    std::vector<Cell> cells;
    for (int k = 0; k < 12; ++k) {
      cells.push_back(Note(kBar1 + k * kQuarter, 60 + k % 8, 100));
      cells.push_back(Length(kQuarter / 2));
    }
    const Ptr32 launch = Place(cells, 3 * kBar, 1, kBar1, 64);
    ASSERT_NE(launch, 0u);
    seq_ = LaunchRef(launch).Sequence();
    ASSERT_EQ(StyleToSeq(12, seq_), 1);
    score_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_), WT_SCORE);
    EditorWindowRef(score_->address()).SetZoomH(4);
    ASSERT_EQ(InitScoreWindowData(score_->address()), 0);
    ASSERT_GE(PrepareScoreWindow(score_->address(), true), 0);
    ScoreWindowRef(score_->address()).SetHeadroom(250);
    ASSERT_EQ(BuildStaffList(score_->address()), 0);
    ASSERT_GT(ScoreWindowRef(score_->address()).StaffCount(), 0);
    ViewFromTheTopLeft(score_->address());
    ClipTheWalkWide();
    InterpretStaff(0, 0x7F000000, 0);
    list_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_), WT_EVENT_LIST);
    ASSERT_EQ(SelectStaff(0), 1);
  }

  void TearDown() override {
    SetCurrentEditorWindow(0);
    list_.reset();
    score_.reset();
    FreeAllScoreCaches();
    Preferences().SetUndoUnasked(false);
    ResetPartboxInsertForTesting();
    ResetPartboxForTesting();
    ResetEventListEditingForTesting();
    ResetClipboardForTesting();
    ResetUndoForTesting();
    PlaybackFixture::TearDown();
  }

  // Plays the song from bar 1 on a thread of its own while `edit` runs
  // `rounds` times here, the clock moving on between them.
  void WhilePlaying(int rounds, const std::function<void(int)>& edit) {
    const int timeoutsBefore = EditLockWaitTimeouts();
    EngineLocate(song, kBar1);
    SongHeaderRef(song).SetPlaying(1);
    std::atomic<bool> done{false};
    std::atomic<int> ticks{0};
    std::thread timer([&] {
      while (!done.load()) {
        ClockTimerTick();
        ticks.fetch_add(1);
      }
    });
    while (ticks.load() < 5) std::this_thread::yield();
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
      edit(round);
      host::AdvanceVirtualClock(5000);
    }
    const int before = ticks.load();
    while (ticks.load() < before + 5) std::this_thread::yield();
    done.store(true);
    timer.join();
    EXPECT_EQ(SongHeaderRef(song).Playing(), 1) << "the song played on";
    EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore) << "the tick never held the song past the lock's wait";
  }

  void SelectAllNotes(bool selected) {
    QuietSongEdit edit;
    if (Ptr32 list = SeqEvents(seq_)) {
      if (selected) SelectAll(list);
      else DeselectAll(list);
    }
  }

  struct Seen {
    int32_t position;
    int key;
    bool operator==(const Seen&) const = default;
  };
  // The notes of the sequence: position and key, in order.
  std::vector<Seen> Notes() {
    std::vector<Seen> out;
    const Ptr32 first = SeqEvents(seq_);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if ((CellStatus(c) & 0xF0) == 0x90) out.push_back({PositionOfWord(CellWord(c)), Data1OfWord(CellData(c))});
    }
    return out;
  }

  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> score_;
  std::unique_ptr<TestEditorWindow> list_;
};

// A drag's commit: the undo step, then the selected notes a sixteenth later
// and a semitone up (and back at the next round); every fifth round a Ctrl
// drag copies them first, and the copies are deleted again.
TEST_F(ScoreEditingWhilePlayingTest, ScoreDragsOfTheSelectedNotes) {
  const std::vector<Seen> before = Notes();
  ASSERT_EQ(before.size(), 12u);
  SetCurrentEditorWindow(score_->address());
  SelectAllNotes(true);
  WhilePlaying(40, [&](int round) {
    const int sign = round % 2 ? -1 : 1;
    const bool copy = round % 10 == 4;
    if (copy) {
      PrepareScoreUndo("Copy and Drag");
      DuplicateShownSelections();
    } else {
      PrepareScoreUndo("Drag");
    }
    EXPECT_GT(ApplyScoreChange(sign * 240, kScoreChangeTime, CN_SEQUENCE_CONTENT), 0) << round;
    EXPECT_GT(ApplyScoreChange(sign, kScoreChangeTranspose, 0), 0) << round;
    if (copy) {
      // The copies (selected) go; the originals are selected again.
      EXPECT_TRUE(DeleteSelectedEvents(kSequenceList, seq_, 0)) << round;
      SelectAllNotes(true);
      EXPECT_GT(ApplyScoreChange(sign * 240, kScoreChangeTime, CN_SEQUENCE_CONTENT), 0) << round;
      EXPECT_GT(ApplyScoreChange(sign, kScoreChangeTranspose, 0), 0) << round;
    }
  });
  EXPECT_EQ(Notes(), before) << "back where they were";
}

// The Partbox: a quarter note dropped on the staff between two notes, its
// undo step saved, and the new note (the only one selected) deleted again.
TEST_F(ScoreEditingWhilePlayingTest, PartboxInsertsOfNotes) {
  const std::vector<Seen> before = Notes();
  SetCurrentEditorWindow(score_->address());
  const EditorWindowPtr w = score_->address();
  const int ppi = ScoreScale().ppi;
  const int space = std::max(1, CurrentStaff().staffSpace * ppi / 1024);
  const int y = static_cast<int>(int64_t{StaffLineRef::At(HandleData(ScoreWindowRef(w).StaffList()), 0).Y()} * ppi /
                                 1024) +
                2 * space;
  WhilePlaying(40, [&](int round) {
    SelectAllNotes(false);
    PartboxTemplate t = BuildPartboxTemplate(w, 0, 2, false);
    const int32_t at = kBar1 + (round % 10) * kQuarter + kQuarter / 2;
    const PartboxPlace place = PlacePartboxTemplate(w, t, ClockToX(w, at), y);
    ASSERT_TRUE(place.found) << round;
    ASSERT_EQ(CommitPartboxInsert(w, t, place), 1) << round;
    ASSERT_EQ(Notes().size(), before.size() + 1) << round;
    EXPECT_TRUE(DeleteSelectedEvents(kSequenceList, seq_, 0)) << round;
  });
  EXPECT_EQ(Notes(), before);
}

// The event list window's commands on the playing sequence: the selection
// copied and pasted at the song position, the pasted events cut, a note
// made by the pencil and cleared, and two notes deleted and their undo
// taken back.
TEST_F(ScoreEditingWhilePlayingTest, EventListCommands) {
  const std::vector<Seen> before = Notes();
  SetCurrentEditorWindow(list_->address());
  WhilePlaying(40, [&](int round) {
    SelectAllNotes(false);
    {
      QuietSongEdit edit;
      SetCellSelected(EventAt(seq_, round % 12), true);
    }
    CopyListSelection();
    PasteIntoList();
    FlushPendingSequenceUpdate(true);
    ASSERT_EQ(Notes().size(), before.size() + 1) << round;
    CutListSelection();  // the pasted copy, selected
    ASSERT_EQ(Notes().size(), before.size()) << round;
    ASSERT_NE(InsertDefaultEvent(kBar1 + (round % 12) * kQuarter + kQuarter / 4), 0u) << round;
    ClearListSelection();  // the pencil's new event, selected
    ResetEventListEditingForTesting();
    ASSERT_EQ(Notes().size(), before.size()) << round;
    SelectAllNotes(false);
    {
      QuietSongEdit edit;
      SetCellSelected(EventAt(seq_, 0), true);
      SetCellSelected(EventAt(seq_, 4), true);
    }
    SetUndoName("Delete");
    ASSERT_EQ(MakeListUndo(seq_), 0) << round;
    ListDeleteCommand(seq_, WT_EVENT_LIST, kListDeleteStepSaved);
    ASSERT_EQ(Notes().size(), before.size() - 2) << round;
    UndoAndResetCreate();
    ASSERT_EQ(Notes().size(), before.size()) << round;
  });
  EXPECT_EQ(Notes(), before);
}

}  // namespace
}  // namespace orvandel::testing
