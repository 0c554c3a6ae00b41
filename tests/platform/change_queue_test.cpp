// The change queue and the periodic service.
#include "forms/hover_walk.h"
#include "platform/periodic_service.h"
#include "song/change_queue.h"

#include <gtest/gtest.h>

#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "song/open_songs.h"
#include "tests/forms/notice_test_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using testing::Codes;
using testing::NoticeWorld;
using testing::PassLog;
using testing::Records;

class ChangeQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAlertObserver(&PassLog::ObserveAlert); }
  void TearDown() override { SetAlertObserver(nullptr); }

  // Posts distinct notices (value = index) of 26 and 18 bytes until the
  // fill index is exactly `target`; answers how many.
  static int FillTo(uint16_t target, NoticeCode code = CN_EVENTS) {
    int shortOnes = 0;
    while (shortOnes < 26 && (target < 18 * shortOnes || (target - 18 * shortOnes) % 26 != 0)) ++shortOnes;
    int longOnes = (target - 18 * shortOnes) / 26;
    int posted = 0;
    for (int i = 0; i < longOnes; ++i) AllocChangeNotice26(code, 7, 0x20000, posted++, 0, 0);
    for (int i = 0; i < shortOnes; ++i) AllocChangeNotice18(code, 7, 0x20000, posted++);
    EXPECT_EQ(FillIndex(), target);
    return posted;
  }

  NoticeWorld world;
};

TEST_F(ChangeQueueTest, AllocWritesBothRecordFormsWithEndMark) {
  uint8_t* a = AllocChangeNotice18(CN_POSITION, 0x1234, 0x50000, -4);
  uint8_t* b = AllocChangeNotice26(CN_SELECTION, 0x99, 0x50000, 12, 0x60006, 0x6000C);
  EXPECT_EQ(a, FillBuffer());
  EXPECT_EQ(b, FillBuffer() + 18);
  EXPECT_EQ(FillIndex(), 44);
  EXPECT_EQ(host::Load16(FillBuffer() + 44), 0u) << "end mark after the last record";

  auto recs = Records(FillBuffer());
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].code, CN_POSITION);
  EXPECT_EQ(recs[0].size, 18);
  EXPECT_EQ(recs[0].smallValue, 0);
  EXPECT_EQ(recs[0].window, 0x1234u);
  EXPECT_EQ(recs[0].song, 0x50000u);
  EXPECT_EQ(recs[0].value, -4);
  EXPECT_EQ(recs[0].first, 0u) << "an 18-byte record has no pointers";
  EXPECT_EQ(recs[1].code, CN_SELECTION);
  EXPECT_EQ(recs[1].size, 26);
  EXPECT_EQ(recs[1].window, 0x99u);
  EXPECT_EQ(recs[1].value, 12);
  EXPECT_EQ(recs[1].first, 0x60006u);
  EXPECT_EQ(recs[1].second, 0x6000Cu);
}

TEST_F(ChangeQueueTest, NearlyFullAboveTwoThirds) {
  struct Case {
    uint16_t used;
    bool nearlyFull;
  };
  for (Case c : {Case{0, false}, Case{18, false}, Case{720, false}, Case{721, true}, Case{1000, true}}) {
    ResetChangeQueue();
    SetFillIndex(c.used);
    EXPECT_EQ(ChangeQueueNearlyFull(), c.nearlyFull) << c.used;
  }
  // And by real records: 40 of 18 bytes are exactly 720.
  ResetChangeQueue();
  for (int i = 0; i < 40; ++i) AllocChangeNotice18(CN_POSITION, 0, 0, i);
  EXPECT_FALSE(ChangeQueueNearlyFull());
  AllocChangeNotice18(CN_POSITION, 0, 0, 40);
  EXPECT_TRUE(ChangeQueueNearlyFull());
}

TEST_F(ChangeQueueTest, PassDispatchesWhatWasPostedBeforeItAndLaterPostsNext) {
  AllocChangeNotice18(CN_POSITION, 0, 0, 1);
  AllocChangeNotice18(CN_LOCATORS, 0, 0, 2);
  // A window's change routine posts during the update pass.
  PassLog::DuringPass() = [] {
    if (PassLog::Passes().size() == 1) AllocChangeNotice18(CN_CYCLE, 0, 0, 3);
  };
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  EXPECT_EQ(Codes(PassLog::Passes()[0].records), (std::vector<NoticeCode>{CN_POSITION, CN_LOCATORS}));
  EXPECT_EQ(Records(DispatchBuffer()).size(), 0u) << "the dispatched buffer reads as empty after the pass";
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 2u);
  EXPECT_EQ(Codes(PassLog::Passes()[1].records), (std::vector<NoticeCode>{CN_CYCLE}));
  uperiodic();
  EXPECT_TRUE(PassLog::Passes()[2].records.empty());
}

TEST_F(ChangeQueueTest, SkipCountTwoSkipsTwoCalls) {
  AllocChangeNotice18(CN_POSITION, 0, 0, 1);
  UperiodicSkipCount() = 2;
  HoverHit() = true;
  uperiodic();
  EXPECT_FALSE(HoverHit());
  uperiodic();
  EXPECT_EQ(PassLog::Passes().size(), 0u);
  EXPECT_EQ(PassLog::Polls(), 0) << "a skipped call does not even poll the engine";
  EXPECT_EQ(UperiodicSkipCount(), 0);
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  EXPECT_EQ(Codes(PassLog::Passes()[0].records), (std::vector<NoticeCode>{CN_POSITION}));
}

TEST_F(ChangeQueueTest, NoPassWhileAnAlertIsUp) {
  AllocChangeNotice18(CN_POSITION, 0, 0, 1);
  {
    UiLockScope lock;
    uperiodic();
    AllocChangeNotice18(CN_LOCATORS, 0, 0, 2);
    uperiodic();
  }
  EXPECT_EQ(PassLog::Passes().size(), 0u);
  EXPECT_EQ(PassLog::Polls(), 0);
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  EXPECT_EQ(Codes(PassLog::Passes()[0].records), (std::vector<NoticeCode>{CN_POSITION, CN_LOCATORS}));
}

TEST_F(ChangeQueueTest, ReentryShowsTheAlertOnceAndChangesNothingElse) {
  static uint16_t fillBefore;
  static std::vector<testing::Rec> fillRecordsBefore;
  static int pollsBefore;
  PassLog::DuringPass() = [] {
    AllocChangeNotice18(CN_CYCLE, 0, 0, 9);
    fillBefore = FillIndex();
    fillRecordsBefore = Records(FillBuffer());
    pollsBefore = PassLog::Polls();
    uperiodic();  // from inside a change routine
    EXPECT_EQ(FillIndex(), fillBefore);
    EXPECT_EQ(Codes(Records(FillBuffer())), Codes(fillRecordsBefore));
    EXPECT_EQ(PassLog::Polls(), pollsBefore + 1) << "the engine poll runs before the refusal";
    EXPECT_TRUE(UperiodicRunning());
  };
  AllocChangeNotice18(CN_POSITION, 0, 0, 1);
  uperiodic();
  PassLog::DuringPass() = nullptr;
  ASSERT_EQ(PassLog::Alerts().size(), 1u);
  EXPECT_EQ(PassLog::Alerts()[0], "[1][Reentrant in uperiodic!][EXIT]");
  EXPECT_EQ(PassLog::Passes().size(), 1u) << "the nested call ran no update pass";
  EXPECT_FALSE(UperiodicRunning());
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 2u);
  EXPECT_EQ(Codes(PassLog::Passes()[1].records), (std::vector<NoticeCode>{CN_CYCLE}));
  EXPECT_EQ(PassLog::Alerts().size(), 1u);
}

// A notice that would reach the buffer's end does not throw the pending
// notices away to start the buffer afresh: that would lose the windows'
// updates they carry.  The queue first drops duplicates, and when that
// leaves no room it runs a pass that dispatches them; only then does the
// new notice start the emptied buffer.  (Notices are given up only when no
// pass can run, see ChangeQueueLostNoticesTest.)
TEST_F(ChangeQueueTest, ANoticeAtFillIndex1070DispatchesThePendingOnesInsteadOfDroppingThem) {
  int posted = FillTo(1070);
  std::vector<testing::Rec> before = Records(FillBuffer());
  ASSERT_EQ(static_cast<int>(before.size()), posted);

  uint8_t* n = AllocChangeNotice26(CN_SEQUENCE_CONTENT, 3, 0x20000, 500, 0, 0);
  // The pending notices were dispatched by a pass of their own ...
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  const auto& dispatched = PassLog::Passes()[0].records;
  ASSERT_EQ(dispatched.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(dispatched[i].value, before[i].value) << i;
  EXPECT_FALSE(PassLog::Passes()[0].fullRedraw);
  // ... and the new one starts the fresh buffer.
  EXPECT_EQ(n, FillBuffer());
  EXPECT_EQ(FillIndex(), 26);
  auto now = Records(FillBuffer());
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].code, CN_SEQUENCE_CONTENT);
  EXPECT_EQ(now[0].value, 500);
  EXPECT_FALSE(NoticesLost());
}

TEST_F(ChangeQueueTest, FullBufferOfDuplicatesIsSqueezedWithoutAPass) {
  // 40 identical 129 notices of one sequence and one 1075 (1066 bytes):
  // dropping duplicates leaves one 130 and the 1075.
  for (int i = 0; i < 40; ++i) AllocChangeNotice26(CN_EVENTS, 5, 0x20000, 8, 0, 0);
  AllocChangeNotice26(CN_SELECTION, 5, 0x20000, 8, 0, 0);
  ASSERT_EQ(FillIndex(), 1066);
  AllocChangeNotice26(CN_TRACK, 5, 0x20000, 8, 0, 0);
  EXPECT_EQ(PassLog::Passes().size(), 0u);
  EXPECT_EQ(Codes(Records(FillBuffer())), (std::vector<NoticeCode>{CN_EVENTS_REMOVED, CN_SELECTION, CN_TRACK}));
  EXPECT_EQ(FillIndex(), 3 * 26);
}

TEST_F(ChangeQueueTest, PopupKeepsNoticesForTheFirstPassAfterItCloses) {
  AllocChangeNotice18(CN_POSITION, 0, 0, 1);
  PopupListCount() = 1;
  uperiodic();
  AllocChangeNotice18(CN_LOCATORS, 0, 0, 2);
  uperiodic();
  EXPECT_EQ(PassLog::Passes().size(), 0u) << "no update pass while a popup list is open";
  PopupListCount() = 0;
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  EXPECT_EQ(Codes(PassLog::Passes()[0].records), (std::vector<NoticeCode>{CN_POSITION, CN_LOCATORS}));
}

TEST_F(ChangeQueueTest, PollTickFlagAtMostOncePer30Ms) {
  // A drag loop calls the service every 1 ms for 100 ms.
  int flagged = 0;
  int64_t lastFlag = -1000000;
  for (int ms = 0; ms < 100; ++ms) {
    uperiodic();
    if (PollTickFlag()) {
      int64_t now = host::ClockMicros();
      EXPECT_GE(now - lastFlag, 30000) << "at " << ms << " ms";
      lastFlag = now;
      ++flagged;
    }
    host::AdvanceVirtualClock(1000);
  }
  EXPECT_GE(flagged, 3);
  EXPECT_LE(flagged, 4);
}

TEST_F(ChangeQueueTest, DrainRunsOnlyWhenNearlyFull) {
  for (int i = 0; i < 27; ++i) AllocChangeNotice26(CN_EVENTS, 5, 0x20000, 8, 0, 0);  // 702 bytes
  DrainChangesIfQueueFull();
  EXPECT_EQ(PassLog::Passes().size(), 0u);
  AllocChangeNotice26(CN_EVENTS, 5, 0x20000, 8, 0, 0);  // 728 bytes
  DrainChangesIfQueueFull();
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  EXPECT_EQ(Codes(PassLog::Passes()[0].records).front(), CN_EVENTS_REMOVED);
  EXPECT_EQ(PassLog::Passes()[0].records.size(), 28u) << "cancelled records stay in place";
  EXPECT_EQ(PassLog::Passes()[0].records[1].code, CN_CANCELLED);
  EXPECT_EQ(FillIndex(), 0);
}

// When no pass can run, the notices that do not fit are given up soundly:
// their songs are marked modified and every window redraws.
class ChangeQueueLostNoticesTest : public testing::SongFixture {
 protected:
  void TearDown() override {
    UiLockCount() = 0;
    ClearOpenSongs();
    SongFixture::TearDown();
  }
  NoticeWorld world;
};

TEST_F(ChangeQueueLostNoticesTest, NoRoomAndNoPassMarksSongModifiedAndRedrawsAll) {
  AddOpenSong(song);
  SongHeaderRef(song).SetModified(0);
  ++UiLockCount();  // an alert is up: no pass can run
  for (int i = 0; i < 41; ++i) AllocChangeNotice26(CN_TRACK, 5, song, i, 0, 0);  // all distinct
  EXPECT_EQ(SongHeaderRef(song).Modified(), 0);
  uint8_t* n = AllocChangeNotice26(CN_POSITION, 5, song, 99, 0, 0);
  EXPECT_EQ(n, FillBuffer());
  EXPECT_EQ(FillIndex(), 26);
  EXPECT_EQ(SongHeaderRef(song).Modified(), 1) << "the lost edit notices marked their song";
  EXPECT_TRUE(NoticesLost());
  --UiLockCount();
  uperiodic();
  ASSERT_EQ(PassLog::Passes().size(), 1u);
  EXPECT_TRUE(PassLog::Passes()[0].fullRedraw);
  EXPECT_EQ(Codes(PassLog::Passes()[0].records), (std::vector<NoticeCode>{CN_POSITION}));
  EXPECT_FALSE(NoticesLost());
}

}  // namespace
}  // namespace orvandel
