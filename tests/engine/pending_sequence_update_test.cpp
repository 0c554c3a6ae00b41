// The re-sort of a sequence edited during playback: the list it names, the
// cursor it keeps, the tempo-list notice and the idle poll that runs it.
#include "song/pending_sequence_update.h"

#include <gtest/gtest.h>

#include <vector>

#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "tests/engine/idle_poll_test_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;

// Names a sequence or an object as the pending update, flushes it, and checks the cell order and
// the pending state left behind. Three tests call the flush directly and the last reaches it
// through the idle poll. The poll's state is reset inside the song fixture's own set-up and
// tear-down, so no test starts from the phase another one left.
class PendingSequenceUpdateTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    testing::ResetIdlePollWorld();
  }
  void TearDown() override {
    testing::ResetIdlePollWorld();
    EventSongFixture::TearDown();
  }

  // Reads back the first word of each event, position and status, in list order. Continuation
  // cells are stepped over and the data is left out, so a check on this result covers the order
  // but not keys or velocities.
  std::vector<uint32_t> Words(int32_t n) {
    std::vector<uint32_t> out;
    Ptr32 list = Events(n);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      out.push_back(EventCellRef(c).Word());
    return out;
  }
};

TEST_F(PendingSequenceUpdateTest, TheSequenceIsSortedAndItsCursorFollowsItsEvent) {
  // The low byte is the status and the rest the position, so these notes stand in descending
  // order: 0x9A0000, 0x980000, 0x960000.
  int32_t n = NewSeqWith({{0x9A0090, 0x3C40}, {0x980090, 0x3E40}, {0x960090, 0x4040}});
  Ptr32 cursor = Events(n) + 2 * kEventCellSize;  // the event at bar 1, last in the list
  SetPendingSequenceUpdate(n, kPendingInSequenceList, cursor);
  SetFillIndex(0);
  FlushPendingSequenceUpdate(true);
  EXPECT_EQ(Words(n), (std::vector<uint32_t>{0x960090, 0x980090, 0x9A0090}));
  EXPECT_EQ(PendingUpdateCursor(), Events(n)) << "the cursor's event moved to the front";
  EXPECT_EQ(PendingSequenceUpdate(), 0);
  EXPECT_FALSE(SequenceResortRunning());
  EXPECT_EQ(testing::CountCode(testing::PolledNotices(FillBuffer()), CN_TEMPO_LIST), 0) << "no tempo events";
}

TEST_F(PendingSequenceUpdateTest, MovedTempoEventsAreAnnouncedWhenAsked) {
  struct Case {
    bool announce;
    bool outOfOrder;
    int notices;
  };
  for (Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    SCOPED_TRACE(c.announce * 10 + c.outOfOrder);
    std::vector<Cell> cells = {{0x980060, 0x0010}, {0x960060, 0x0020}};
    // Swapped, the two cells already stand in order, and a flush that moves no tempo event posts
    // no notice even when asked to.
    if (!c.outOfOrder) std::swap(cells[0], cells[1]);
    int32_t n = NewSeqWith(cells);
    SetPendingSequenceUpdate(n, kPendingInSequenceList, 0);
    SetFillIndex(0);
    FlushPendingSequenceUpdate(c.announce);
    std::vector<testing::PolledNotice> posted = testing::PolledNotices(FillBuffer());
    ASSERT_EQ(testing::CountCode(posted, CN_TEMPO_LIST), c.notices);
    if (c.notices) {
      EXPECT_EQ(testing::FindCode(posted, CN_TEMPO_LIST)->value, n);
    }
    // The sort does not depend on the announce argument: the second case posts nothing and still
    // ends in order.
    EXPECT_EQ(Words(n), (std::vector<uint32_t>{0x960060, 0x980060}));
  }
}

TEST_F(PendingSequenceUpdateTest, AnObjectIsSortedOnlyWhenItsFlagAsksForIt) {
  Ptr32 slot = AllocEnvironmentObject(0, -1, 72, 0);
  ASSERT_NE(slot, 0u);
  SetPendingSequenceUpdate(72, kPendingInObjectList, 0);
  FlushPendingSequenceUpdate(true);
  EXPECT_EQ(PendingSequenceUpdate(), 72) << "without bit 6 nothing happens";
  EXPECT_EQ(PendingSequenceUpdateKind(), kPendingInObjectList);
  // The slot holds the object's address. The first flush left the request pending, so setting bit
  // 6 is enough for the second one to carry it out.
  Ptr32 object = host::Load32(slot);
  EnvObjectRef(object).SetObjectFlags(EnvObjectRef(object).ObjectFlags() | 0x40);
  FlushPendingSequenceUpdate(true);
  EXPECT_EQ(PendingSequenceUpdate(), 0);
  EXPECT_EQ(PendingSequenceUpdateKind(), kPendingInSequenceList) << "the kind is reset";
}

TEST_F(PendingSequenceUpdateTest, TheIdlePollFlushesUnlessAFieldClickIsHandled) {
  SetActiveSong(song);
  CopyStateToDisplayBlock();
  SongBlockRef block(song);
  block.Display().SetPosition(block.Header().Position());
  block.Display().SetRecvec(block.Header().Recvec());
  int32_t n = NewSeqWith({{0x980090, 0x3C40}, {0x960090, 0x3E40}});
  SetPendingSequenceUpdate(n, kPendingInSequenceList, 0);
  FieldClickActive() = true;
  // Repeated calls leave the request alone as long as the click is active.
  for (int call = 0; call < 5; ++call) testing::PollOnce();
  EXPECT_EQ(PendingSequenceUpdate(), n);
  FieldClickActive() = false;
  SetPollPhase(4);  // the next call runs only the 4 block
  testing::PollOnce();
  EXPECT_EQ(PendingSequenceUpdate(), n);
  SetPollPhase(3);  // counts down to 2: the 1-2 block
  testing::PollOnce();
  EXPECT_EQ(PendingSequenceUpdate(), 0);
  EXPECT_EQ(Words(n), (std::vector<uint32_t>{0x960090, 0x980090}));
  // The active song is set by this test alone, so it is cleared here, before the fixture takes the
  // song down.
  SetActiveSong(0);
}

}  // namespace
}  // namespace orvandel
