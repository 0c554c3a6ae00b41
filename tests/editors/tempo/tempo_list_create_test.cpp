// The tempo list's Create button: a tempo event at the song position with
// the real time of that position and the song's tempo, selected as a click
// selects, the list marked changed and consistent at the next check, and
// one undo step that gives back the exact list.
#include "editors/tempo/tempo_list_create.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/mouse_input.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/sync_reference.h"
#include "song/tempo_list_check.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "song/undo.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing::tempo_list_create_test {
namespace {

// Positions here count 3840 * 256 = 983040 units to a bar, and bar 1 starts at 0x960000 = 9830400,
// which is ten bar lengths above zero. Bar n therefore starts at kBar1 + (n - 1) * kBar. Tempos
// count 10000 to one BPM, so 90 BPM is stored as 900000.
constexpr int32_t kBar = 3840 * 256;
constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kBpm = 10000;

struct Tempo {
  int32_t position;
  uint32_t time;
  int32_t tempo;
  bool selected;
  // Equality covers the selection as well as position, time and tempo, so one comparison with an
  // expected Tempo also checks that the event is selected.
  friend bool operator==(const Tempo&, const Tempo&) = default;
};

class TempoListCreateTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    EnsureSongTempoList();
    // Cleared once the list exists, so that a mark found later comes from the test's own calls and
    // not from setting up.
    ClearTempoChangedMark();
    ResetUndoForTesting();
    Input().modifiers = 0;
  }
  void TearDown() override {
    Input() = InputState{};
    ResetUndoForTesting();
    EventSongFixture::TearDown();
  }
  static Ptr32 List() { return ItemEventList(kTempoList, 0); }
  // Decodes the live list event by event: the position from the first word of the cell, the time
  // from offset 6 and the tempo from offset 12, both without their top bit. Cells that are not
  // tempo events are passed over, so the indexes the tests use count tempo events only.
  static std::vector<Tempo> Tempos() {
    std::vector<Tempo> out;
    Ptr32 list = List();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!IsTempoEventCell(c)) continue;
      out.push_back({PositionOfWord(CellWord(c)), CellWord(c + 6) & 0x7FFFFFFFu,
                     static_cast<int32_t>(CellWord(c + 12) & 0x7FFFFFFF), IsCellSelected(c)});
    }
    return out;
  }
  // The tempo list's bytes, end marker included.
  static std::vector<uint8_t> ListBytes() {
    // Steps cell by cell, not event by event, so continuation cells are copied too. The result is
    // a copy and keeps its contents while the list changes, which the undo test relies on.
    Ptr32 list = List();
    CellSpan span = ListSpan(list);
    Ptr32 end = list;
    while (!IsListEnd(span, end)) end += kEventCellSize;
    const uint8_t* p = host::HostPtr(list);
    return std::vector<uint8_t>(p, p + (end - list) + kEventCellSize);
  }
};

TEST_F(TempoListCreateTest, CreateInsertsAtTheSongPositionWithItsRealTimeAndTheTempo) {
  ASSERT_NE(InsertTempoEvent(0, kBar1 + 2 * kBar, 100 * kBpm, false), 0u);
  CheckSyncReference(kTempoList, 0, 1);
  alerts().clear();
  const std::vector<Tempo> before = Tempos();
  ASSERT_EQ(before.size(), 2u);
  SongHeaderRef header(song);
  // Bar 5 plus 960 * 256, a quarter of a bar, so the position does not fall on a bar line.
  header.SetPosition(kBar1 + 4 * kBar + 960 * 256);
  header.SetTempo(90 * kBpm);
  // Taken before the event is created, from the tempo map the new event has to agree with, and
  // masked like the times that Tempos() returns.
  const uint32_t time = PositionToTime(header.Position()) & 0x7FFFFFFFu;
  // Inserting and checking the first event may have left the mark set; with it cleared here, the
  // mark expected below has to come from the creation.
  ClearTempoChangedMark();
  ASSERT_NE(CreateTempoEventAtPosition(), 0u);
  const std::vector<Tempo> after = Tempos();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].position, before[0].position);
  EXPECT_EQ(after[1].position, before[1].position);
  EXPECT_EQ(after[2], (Tempo{kBar1 + 4 * kBar + 960 * 256, time, 90 * kBpm, true}));
  EXPECT_FALSE(after[0].selected);
  EXPECT_FALSE(after[1].selected);
  EXPECT_EQ(TempoChangedMark(), 1);
  EXPECT_STREQ(GetUndoName(), kCreateTempoUndoName);
  EXPECT_EQ(UndoStepType(), kUndoTempo);
  // The next check finds the new event where the tempo map put it.
  CheckTempoList();
  const std::vector<Tempo> checked = Tempos();
  ASSERT_EQ(checked.size(), 3u);
  EXPECT_EQ(checked[2].time, time);
  EXPECT_EQ(checked[2].tempo, 90 * kBpm);
}

TEST_F(TempoListCreateTest, AnEventBeforeTheOthersTakesItsPlaceInTimeOrder) {
  ASSERT_NE(InsertTempoEvent(0, kBar1 + 8 * kBar, 140 * kBpm, false), 0u);
  CheckSyncReference(kTempoList, 0, 1);
  // Bar 4 lies between the first event and the one at bar 9, so the new event must come out at
  // index 1 and not at the end.
  SongHeaderRef(song).SetPosition(kBar1 + 3 * kBar);
  ASSERT_NE(CreateTempoEventAtPosition(), 0u);
  const std::vector<Tempo> after = Tempos();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1].position, kBar1 + 3 * kBar);
  EXPECT_TRUE(after[1].selected);
  EXPECT_EQ(after[2].position, kBar1 + 8 * kBar);
}

TEST_F(TempoListCreateTest, UndoGivesBackTheExactList) {
  ASSERT_NE(InsertTempoEvent(0, kBar1 + 2 * kBar, 100 * kBpm, false), 0u);
  CheckSyncReference(kTempoList, 0, 1);
  // With an event selected before the snapshot, undo has a selection to bring back as well as an
  // event to remove.
  SetCellSelected(FirstEvent(kTempoList, 0), true);
  const std::vector<uint8_t> before = ListBytes();
  SongHeaderRef(song).SetPosition(kBar1 + 5 * kBar);
  ASSERT_NE(CreateTempoEventAtPosition(), 0u);
  // Without this check the comparison after DoUndo would also hold if the creation had changed
  // nothing.
  ASSERT_NE(ListBytes(), before);
  DoUndo();
  EXPECT_EQ(ListBytes(), before);
}

TEST_F(TempoListCreateTest, ShiftTogglesTheNewEventIntoTheSelection) {
  SongHeaderRef(song).SetPosition(kBar1 + kBar);
  Input().modifiers = kModShift;
  ASSERT_NE(CreateTempoEventAtPosition(), 0u);
  const std::vector<Tempo> after = Tempos();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after[1].selected);
}

TEST_F(TempoListCreateTest, NothingWithoutASong) {
  SetCurrentSong(0);
  EXPECT_EQ(CreateTempoEventAtPosition(), 0u);
  // The song is made current again before the mark is read, so the mark is looked up with a song
  // present, and TearDown finds the song in place.
  SetCurrentSong(song);
  EXPECT_FALSE(TempoListMarked());
}

}  // namespace
}  // namespace orvandel::testing::tempo_list_create_test
