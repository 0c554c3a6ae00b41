// The first tempo at the end of a load: a tempo list of exactly one event
// and the song's tempo are made to agree.  An event still at the 120 BPM
// default takes a song tempo that differs; otherwise the song takes the
// event's tempo.  Damaged tempos are never copied.
#include <gtest/gtest.h>

#include <vector>

#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_load_hooks.h"
#include "song/tempo_map.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace first_tempo_test {

// A cell word holds the position in its upper bits and the status in its low byte. Bar 1 plus
// 0xF0000, used below, gives 0xA50000, so the inserted event sorts after the one at bar 1.
constexpr int32_t kBar1 = 0x960000;

class FirstTempoTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    // This gives the tempo list its single event, which the first test requires before it writes
    // any tempo.
    EnsureSongTempoList();
  }
  std::vector<Ptr32> TempoCells() {
    // The returned values are addresses inside the song, so the tests collect them again after an
    // edit instead of keeping old ones.
    std::vector<Ptr32> out;
    Ptr32 list = ItemEventList(kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (IsTempoEventCell(c)) out.push_back(c);
    }
    return out;
  }
  // A tempo event is three cells of six bytes, so byte 12 is the word of its third cell. The top
  // bit is a mark and is masked off: 0x80000000 | 1200000 reads back as 1200000.
  static int32_t TempoOf(Ptr32 event) { return static_cast<int32_t>(CellWord(event + 12) & 0x7FFFFFFF); }
  static void SetTempoOf(Ptr32 event, int32_t tempo) {
    // The mark has to be put back with the tempo, because the stored word carries it.
    SetCellWord(event + 12, static_cast<uint32_t>(tempo) | 0x80000000u);
  }
};

TEST_F(FirstTempoTest, TheOneTempoEventAndTheSongTempoAgree) {
  struct Case {
    const char* what;
    int32_t eventTempo;
    int32_t songTempo;
    int32_t wantEvent;
    int32_t wantSong;
  };
  // Tempos count in 1/10000 BPM, so 1200000 is the default of 120 BPM and 100000000 would be 10000
  // BPM.
  const Case cases[] = {
      {"the default event takes the song's tempo", 1200000, 1500000, 1500000, 1500000},
      {"a set event gives the song its tempo", 1000000, 1500000, 1000000, 1000000},
      {"both at the default", 1200000, 1200000, 1200000, 1200000},
      {"a damaged song tempo takes the event's", 1200000, 0, 1200000, 1200000},
      {"a damaged event tempo is not copied", 0, 1500000, 0, 1500000},
      {"an event tempo above the highest is not copied", 100000000, 1500000, 100000000, 1500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one song; each overwrites both tempos, so no result carries over to the
    // next.
    std::vector<Ptr32> events = TempoCells();
    ASSERT_EQ(events.size(), 1u);
    SetTempoOf(events[0], c.eventTempo);
    SongHeaderRef(CurrentSong()).SetTempo(c.songTempo);
    EXPECT_EQ(GetFirstTempo(), c.wantSong);
    EXPECT_EQ(TempoOf(TempoCells()[0]), c.wantEvent);
    EXPECT_EQ(SongHeaderRef(CurrentSong()).Tempo(), c.wantSong);
  }
}

TEST_F(FirstTempoTest, WithMoreThanOneTempoEventNothingChanges) {
  ASSERT_NE(InsertTempoEvent(0, kBar1 + 0xF0000, 900000, false), 0u);
  std::vector<Ptr32> events = TempoCells();
  ASSERT_EQ(events.size(), 2u);
  SetTempoOf(events[0], 1200000);
  SongHeaderRef(CurrentSong()).SetTempo(1500000);
  // The result is a tempo only when the list has one event. Here it is 36, so a caller can't take
  // it for a tempo unchecked.
  EXPECT_EQ(GetFirstTempo(), 2 * 18) << "the list's size: two events of three cells";
  EXPECT_EQ(TempoOf(TempoCells()[0]), 1200000);
  EXPECT_EQ(TempoOf(TempoCells()[1]), 900000);
  EXPECT_EQ(SongHeaderRef(CurrentSong()).Tempo(), 1500000);
}

}  // namespace first_tempo_test
}  // namespace orvandel
