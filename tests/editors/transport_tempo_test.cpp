// The transport's tempo entry: the tempo list's single event takes the
// tempo; with several events the user may open the tempo list; in every
// case the list is marked for its check.
#include <gtest/gtest.h>

#include "editors/event_list/list_edit_commands.h"
#include "engine/transport_operations.h"
#include "forms/mouse_input.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kTransportBpm = 10000;

class TransportTempoTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTransportForTesting();
    Input() = InputState{};
    EnsureSongTempoList();
    ClearTempoChangedMark();
    ResetOpenEventFloatRequests();
  }
  std::vector<int32_t> Tempos() {
    std::vector<int32_t> out;
    Ptr32 list = ItemEventList(kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (IsTempoEventCell(c)) out.push_back(static_cast<int32_t>(CellWord(c + 12) & 0x7FFFFFFF));
    }
    return out;
  }
};

TEST_F(TransportTempoTest, TheTempoEntryMarksTheListAndOffersToOpenIt) {
  struct Case {
    const char* name;
    bool insert;   // a further tempo event at bar 2 first (the cases build on each other)
    int answer;    // the button of "Multiple Tempo!" (0: not asked)
    std::vector<int32_t> tempos;
    int opens;
  };
  const Case cases[] = {
      {"one event takes the tempo", false, 0, {90 * kTransportBpm}, 0},
      {"several, Cancel", true, 1, {90 * kTransportBpm, 100 * kTransportBpm}, 0},
      {"several, Open", false, 2, {90 * kTransportBpm, 100 * kTransportBpm}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.insert) {
      ASSERT_NE(InsertTempoEvent(0, kPositionBar1 + 0xF0000, 100 * kTransportBpm, false), 0u);
    }
    if (c.answer) Answer(c.answer);
    ResetOpenEventFloatRequests();
    ClearTempoChangedMark();
    alerts().clear();
    const int32_t tempo = c.answer ? 110 * kTransportBpm : 90 * kTransportBpm;
    SetTransportTempo(tempo);
    EXPECT_EQ(Tempos(), c.tempos);
    EXPECT_EQ(alerts().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(OpenEventFloatRequests(), c.opens);
    EXPECT_EQ(TempoChangedMark(), 1) << "the list is checked at the next idle pass";
    EXPECT_EQ(SongHeaderRef(song).Tempo(), tempo);
  }
}

}  // namespace
}  // namespace orvandel::testing
