// Playing while the user interface edits: the engine tick runs on a thread
// of its own, as the timer thread runs it, while this thread puts notes in
// and takes them out, drags the tempo, moves the Launch of the playing
// sequence and lets time go on.  Whatever the tick reads the user
// interface changes only inside the song edit lock; ThreadSanitizer
// watches both threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/engine_tick.h"
#include "engine/transport_operations.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::Length;
using testing::Note;

class PlayingWhileEditingTest : public testing::PlaybackFixture {};

// The tempo words of the song's tempo list, in order.
std::vector<int32_t> TempoListTempos(SongPtr song) {
  std::vector<int32_t> out;
  Ptr32 first = ListItemEvents(song, kTempoList, 0);
  CellSpan span = ListSpan(first);
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if ((CellStatus(c) & 0xF0) == kStatusTempo && CountEventCellsIn(span, c) >= 3)
      out.push_back(static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFF));
  }
  return out;
}

TEST_F(PlayingWhileEditingTest, NotesTempoAndPlacementChangeWhileTheTickPlays) {
  constexpr int kNotes = 16;
  Instrument(64, 0, 1);
  std::vector<testing::Cell> cells;
  for (int k = 0; k < kNotes; ++k) {
    cells.push_back(Note(kBar1 + k * kQuarter, 48 + k, 100));
    cells.push_back(Length(kQuarter / 2));
  }
  Ptr32 launch = Place(cells, 4 * kBar, 1, kBar1, 64);
  ASSERT_NE(launch, 0u);
  const int32_t sequence = LaunchRef(launch).Sequence();
  const int32_t placedAt = PositionOfWord(CellWord(launch));
  SetCellSelected(launch, true);
  const std::vector<testing::Cell> placedCells = Cells(sequence);
  ASSERT_EQ(TempoListTempos(song).size(), 1u) << "one tempo event: the tempo field writes into it";
  // A note outside the song to insert copies of.
  host::Addr32 added = host::SpaceAlloc(3 * kEventCellSize, true);
  EventCellRef(added).Set(static_cast<uint32_t>(kBar1) | 0x90u, static_cast<uint16_t>(90 << 8 | 80));
  EventCellRef(added).Next(1).Set(MakeNoteLengthCell(kQuarter / 4, 0x80), 0);
  EventCellRef(added).Next(2).Set(0x7FFFFFFFu, 0);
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

  constexpr int kRounds = 150;
  int32_t tempo = 0;
  for (int round = 0; round < kRounds; ++round) {
    // A note in and out again.
    int32_t at = kBar1 + (round % kNotes) * kQuarter + kQuarter / 2;
    ASSERT_NE(InsertEventCopy(kSequenceList, sequence, at, added, false), 0u) << round;
    EXPECT_TRUE(DeleteSelectedEvents(kSequenceList, sequence, 0)) << round;
    // A tempo drag step in the transport field.
    tempo = 1'200'000 + (round % 7) * 50'000;
    SetTransportTempo(tempo);
    // The Launch a bar later and back.
    EXPECT_EQ(ChangeSeqEvents(root, 1, 3840), 1) << round;
    EXPECT_EQ(ChangeSeqEvents(root, 1, -3840), 1) << round;
    // The song plays on: time moves here, the tick follows it there.
    host::AdvanceVirtualClock(5000);
  }
  done.store(true);
  timer.join();

  EXPECT_GT(ticks.load(), 5);
  EXPECT_EQ(SongHeaderRef(song).Playing(), 1);
  EXPECT_EQ(TempoListTempos(song), std::vector<int32_t>{tempo}) << "the last tempo, in the one tempo event";
  EXPECT_EQ(SongHeaderRef(song).Tempo(), tempo);
  // The sequence holds its notes and nothing of the edits.
  EXPECT_EQ(Cells(sequence), placedCells);
  Ptr32 moved = FindLaunch(sequence);
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), placedAt) << "back where it was placed";
  EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore) << "the tick never held the song past the lock's wait";
  Finish();
}

}  // namespace
}  // namespace orvandel
