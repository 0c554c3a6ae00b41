// The editors' edits while a song plays: the engine tick runs on a thread of
// its own, as the timer thread runs it, and this thread makes the edits the
// editors make over and over: the matrix's note drops, the hyper lanes'
// value ranges, the event list's Create and Delete, the tempo list's
// Create, the tempo operations' Do It, the parameter box, Quantize and the
// other Functions, each with its undo step.  The tick plays what is there;
// ThreadSanitizer watches both threads (whatever the tick reads changes
// only inside the song edit lock, and the tick never reads a block the
// user interface has made current for a while, such as the undo image).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editors/hyper/lane_editing.h"
#include "editors/hyper/lane_event.h"
#include "editors/matrix/matrix_note_drag.h"
#include "engine/engine_tick.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/launch_parameters.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/note_operations.h"
#include "song/quantize.h"
#include "song/quiet_song_edit.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/tempo_operations.h"
#include "song/undo.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::Length;
using testing::Note;

class EditingWhilePlayingTest : public testing::PlaybackFixture {
 protected:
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

  // A sequence of `count` notes a quarter apart from bar 1 (keys from 48),
  // placed on an instrument; answers its number.
  int32_t PlacedNotes(int count) {
    Instrument(64, 0, 1);
    std::vector<testing::Cell> cells;
    for (int k = 0; k < count; ++k) {
      cells.push_back(Note(kBar1 + k * kQuarter + (k % 3) * 7 * 256, 48 + k, 100));
      cells.push_back(Length(kQuarter / 2));
    }
    Ptr32 launch = Place(cells, 4 * kBar, 1, kBar1, 64);
    EXPECT_NE(launch, 0u);
    return launch ? LaunchRef(launch).Sequence() : -1;
  }

  static void SelectEvents(int32_t sequence, bool selected) {
    QuietSongEdit edit;
    if (Ptr32 list = SeqEvents(sequence)) {
      if (selected) SelectAll(list);
      else DeselectAll(list);
    }
  }

  // The note-on keys of a sequence, in order.
  static std::vector<int> Keys(int32_t sequence) {
    std::vector<int> keys;
    Ptr32 first = SeqEvents(sequence);
    CellSpan span = ListSpan(first);
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if ((CellStatus(c) & 0xF0) == 0x90) keys.push_back(Data1OfWord(CellData(c)));
    }
    return keys;
  }

  // The tempo events of the song's tempo list.
  size_t TempoEvents() {
    size_t n = 0;
    Ptr32 first = ListItemEvents(song, kTempoList, 0);
    CellSpan span = ListSpan(first);
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if ((CellStatus(c) & 0xF0) == kStatusTempo) ++n;
    }
    return n;
  }
};

// The matrix: the selected notes dropped a sixteenth later and a semitone
// up, then back, each drop its own undo step.
TEST_F(EditingWhilePlayingTest, MatrixNoteDrops) {
  const int32_t sequence = PlacedNotes(12);
  const std::vector<int> keys = Keys(sequence);
  SelectEvents(sequence, true);
  WhilePlaying(60, [&](int round) {
    NoteDrop drop;
    drop.song = song;
    drop.source = sequence;
    drop.target = sequence;
    drop.timeDelta = round % 2 ? -kQuarter / 4 : kQuarter / 4;
    drop.pitchDelta = round % 2 ? -1 : 1;
    EXPECT_EQ(ApplyNoteDrop(drop), sequence) << round;
  });
  EXPECT_EQ(Keys(sequence), keys) << "back where they were";
}

// The hyper lanes: a controller lane's range replaced and its line drawn
// and purged.
TEST_F(EditingWhilePlayingTest, HyperLaneRanges) {
  const int32_t sequence = PlacedNotes(12);
  SelectEvents(sequence, true);
  LaneEvent controller;
  controller.status = 0xB0;
  controller.number = 7;
  constexpr int kRounds = 60;
  WhilePlaying(kRounds, [&](int round) {
    const int32_t from = kBar1 + (round % 8) * kQuarter;
    EXPECT_NE(ReplaceLaneRange(sequence, controller, from, from + kQuarter, 20 + round), 0u) << round;
    DrawLaneLine(sequence, controller, 0x10, from, from + kQuarter, 100);
    PurgeMarkedEvents(sequence, controller);
    CompactSeq(kSequenceList, sequence, false);
  });
  EXPECT_EQ(Keys(sequence).size(), 12u) << "the notes stay";
  const int32_t lastEnd = kBar1 + ((kRounds - 1) % 8 + 1) * kQuarter;
  EXPECT_EQ(LaneValueAt(sequence, controller, lastEnd), 20 + kRounds - 1) << "the last range's value";
}

// The event list: an event made at a position and the selection deleted,
// and the tempo list's Create at a position, with the tempo operations'
// Do It thinning the list again.
TEST_F(EditingWhilePlayingTest, EventAndTempoListCreates) {
  const int32_t sequence = PlacedNotes(8);
  host::Addr32 added = host::SpaceAlloc(3 * kEventCellSize, true);
  EventCellRef(added).Set(static_cast<uint32_t>(kBar1) | 0xB0u, static_cast<uint16_t>(10 << 8 | 64));
  EventCellRef(added).Next(1).Set(0x7FFFFFFFu, 0);
  const size_t tempos = TempoEvents();
  WhilePlaying(60, [&](int round) {
    SelectEvents(sequence, false);
    ASSERT_NE(InsertEventCopy(kSequenceList, sequence, kBar1 + (round % 8) * kQuarter + 128, added, false), 0u);
    EXPECT_TRUE(DeleteSelectedEvents(kSequenceList, sequence, 0)) << round;
    ASSERT_NE(InsertTempoEvent(0, kBar1 + (1 + round % 12) * kQuarter, 1'000'000 + round * 1000, false), 0u);
    if (round % 10 == 9) ThinOutTempoChanges(0, 0, 0x7F000000);
  });
  EXPECT_EQ(Keys(sequence).size(), 8u);
  EXPECT_GE(TempoEvents(), tempos);
}

// The parameter box: the Launch's transposition and velocity written while
// its notes play, and its position field moving it a bar and back.
TEST_F(EditingWhilePlayingTest, ParameterBoxChanges) {
  const int32_t sequence = PlacedNotes(8);
  ASSERT_NE(FindLaunch(sequence), 0u);
  {
    QuietSongEdit edit;
    SetCellSelected(FindLaunch(sequence), true);  // the box shows the selected Launch
  }
  WhilePlaying(60, [&](int round) {
    Ptr32 at = FindLaunch(sequence);
    ASSERT_NE(at, 0u);
    LaunchParameters p = ReadLaunchParameters(at);
    p[0] = static_cast<uint8_t>(round % 20 - 10);  // velocity offset
    p[1] = static_cast<uint8_t>(round % 12 - 6);   // transposition
    {
      QuietSongEdit edit;
      WriteLaunchParameters(at, p);
    }
    EXPECT_EQ(ChangeSeqEvents(root, 1, 3840), 1) << round;
    EXPECT_EQ(ChangeSeqEvents(root, 1, -3840), 1) << round;
  });
  Ptr32 at = FindLaunch(sequence);
  ASSERT_NE(at, 0u);
  EXPECT_EQ(static_cast<int8_t>(ReadLaunchParameters(at)[1]), 59 % 12 - 6);
}

// Functions: Quantize (which puts the sequence back in order), note
// lengths, voices to channels and redundant events thinned, each after its
// undo step is saved (the image is made current meanwhile).
TEST_F(EditingWhilePlayingTest, QuantizeAndOtherFunctionsWithTheirUndoSteps) {
  const int32_t sequence = PlacedNotes(16);
  WhilePlaying(40, [&](int round) {
    SetUndoName("Quantize");
    ASSERT_EQ(MakeUndo(kUndoSequence, sequence, 0), 0) << round;
    QuantizeSequence(sequence, 4 + round % 6, true);
    RestoreSequenceEventOrder(sequence);
    SelectEvents(sequence, true);
    NoteLengthCommand(sequence, round % 4);
    VoicesToChannels(sequence);
    if (ThinRedundantEvents(sequence)) CompactSeq(kSequenceList, sequence, false);
  });
  EXPECT_EQ(Keys(sequence).size(), 16u) << "every note is still there";
  EXPECT_TRUE(UndoImageComplete());
}

}  // namespace
}  // namespace orvandel
