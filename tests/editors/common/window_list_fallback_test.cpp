// The root-folder fall-back of a window against the list it shows: a
// window of the sequence list whose sequence is unusable takes the root
// folder; a list window in the tempo, cycle or object list mode holds an
// item of that list (the tempo list's is 0) and keeps it.
#include <gtest/gtest.h>

#include <cstdint>

#include "editors/common/window_sequences.h"
#include "platform/editor_window_record.h"
#include "platform/window_types.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class WindowListFallbackTest : public EventSongFixture {};

TEST_F(WindowListFallbackTest, OnlyASequenceListWindowFallsBackToTheRootFolder) {
  const int32_t trashed = NewSequence();
  ASSERT_GT(trashed, 0);
  SequenceRef(GetSeqPtr(trashed)).SetParent(0);  // in the trash
  SongHeaderRef(song).SetLastLaunchSequence(0);   // no stand-in for it
  struct Case {
    const char* name;
    uint16_t type;
    uint8_t view2, view3;
    int32_t shown;
    bool fallsBack;
  };
  const Case cases[] = {
      {"EventListOfATrashedSequence", WT_EVENT_LIST, 0, 0, trashed, true},
      {"TempoListItemZero", WT_TEMPO_LIST, 0, kView3TempoList, 0, false},
      {"EventListInTempoMode", WT_EVENT_LIST, 0, kView3TempoList, 0, false},
      {"CycleListItemZero", WT_EVENT_LIST, kView2CycleList, 0, 0, false},
      {"ObjectListItem", WT_EVENT_LIST, kView2ObjectList, 0, 8, false},
      {"ObjectListOverTheTempoBit", WT_EVENT_LIST, kView2ObjectList, kView3TempoList, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditorWindow w(static_cast<int16_t>(c.shown), c.type);
    w.SetViewByte(2, c.view2);
    w.SetViewByte(3, c.view3);
    EXPECT_EQ(FallBackToRootSeq(w.address(), false), c.fallsBack ? 1 : 0);
    EXPECT_EQ(EditorWindowRef(w.address()).Sequence(), c.fallsBack ? root : c.shown);
    // The list it shows is found with what it kept: the tempo list's item
    // 0 gives the song's tempo events, never the root folder's.
    if (c.view3 == kView3TempoList && c.view2 == 0) {
      EXPECT_EQ(WindowSongList(w.address()), kTempoList);
      EXPECT_EQ(WindowEvents(w.address()), ListItemEvents(song, kTempoList, 0));
      EXPECT_NE(WindowEvents(w.address()), SeqEvents(root));
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
