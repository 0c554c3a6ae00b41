// The sequencer idle poll: which checks run on which call of the five-call
// cycle, the drag display that suspends the rest, the song that plays past
// its end, the activity display, the header copies and their notices, and
// the engine alerts, each shown once per occurrence.
#include "engine/sequencer_idle_poll.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_alerts.h"
#include "engine/engine_clock.h"
#include "engine/engine_window_hooks.h"
#include "engine/external_sync.h"
#include "engine/locate.h"
#include "engine/mtc_assembly.h"
#include "engine/mtc_follow.h"
#include "engine/recording.h"
#include "host/kernel/clock.h"
#include "platform/preferences.h"
#include "song/edit_lock.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/slot_pool.h"
#include "song/song_block.h"
#include "song/tempo_map.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/idle_poll_test_support.h"
#include "tests/engine/input_test_support.h"

namespace orvandel {
namespace {

using testing::CountCode;
using testing::FindCode;
using testing::PollOnce;
using testing::PolledNotice;

// SetUp levels the display block with the header in position and recvec and zeroes its shown time,
// so that a test's first poll does not report the fixture's own set-up as a change. The clock is
// virtual: the one-second hold of the activity display and the spacing of quarter frames are
// stepped by hand, without real waiting.
class SequencerIdlePollTest : public testing::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    host::UseVirtualClock(50'000'000);
    testing::ResetIdlePollWorld();
    SetActiveSong(song);
    SetDefaultSongSettings();
    SongBlockRef block(song);
    block.Display().SetPosition(block.Header().Position());
    block.Display().SetRecvec(block.Header().Recvec());
    block.Display().SetShownTime(0);
    ResetChangeQueue();
    ResetChangeNotices();
    ResetSequencerIdlePoll();
  }
  void TearDown() override {
    testing::ResetIdlePollWorld();
    ResetChangeQueue();
    ResetChangeNotices();
    // The locates of a test took clock references in this test's time.
    ResetEngineClock();
    host::UseRealClock();
    InputFixture::TearDown();
  }

  // H() is the header the engine works on, D() the display copy the poll compares with it and
  // updates. Both are handles onto the song's memory, built anew on each call, so a setter on the
  // temporary they return changes the song itself.
  SongHeaderRef H() const { return SongBlockRef(song).Header(); }
  SongHeaderRef D() const { return SongBlockRef(song).Display(); }

  // Appends cells to the record area (behind recvec) under the edit lock.
  void RecordCells(const std::vector<std::pair<uint32_t, uint16_t>>& cells) {
    // Opens the edit that EndSongEdit() closes. The cells, the end marker and recvec all change
    // between the two.
    dirty();
    host::Addr32 at = H().Recvec();
    // Recvec stands on the end marker, not behind it, so a second call overwrites the marker of
    // the first and the cells stay contiguous. The new marker is written before recvec moves onto
    // it.
    for (const auto& [word, data] : cells) {
      EventCellRef(at).Set(word, data);
      at += kEventCellSize;
    }
    EventCellRef(at).Set(kEndMarker, 0);
    H().SetRecvec(at);
    EndSongEdit();
  }

  // The eight quarter frames of 00:00:ss:ff at 25 fps, one every 10 ms,
  // as they arrive at the input.
  static void FeedQuarterFrames(int seconds, int frames) {
    // The high nibble is the piece number, the low nibble its data, least significant nibble
    // first. For 10 seconds and 4 frames the bytes are 04, 10, 2A, 30, 40, 50, 60, 72 (hex):
    // minutes and hours are 0, and the last piece carries rate code 1, which is 25 fps, in its
    // bits 1 and 2.
    const int pieces[8] = {0x00 | (frames & 0x0F),  0x10 | (frames >> 4), 0x20 | (seconds & 0x0F),
                           0x30 | (seconds >> 4),   0x40,                 0x50,
                           0x60,                    0x70 | 1 << 1};
    for (int p : pieces) {
      // A quarter frame at 25 fps lasts 10 ms, so the eight pieces span 80 ms, two whole frames.
      // That is why an assembled cycle stands two frames past the time its pieces spell.
      host::AdvanceVirtualClock(10'000);
      Feed(0, {0xF1, p});
    }
  }

  // Sevstart is an offset inside the sequence, so it is added to the sequence's address. Both are
  // read again on each call, because the song's objects can move between two calls.
  host::Addr32 RecordAreaStart() const {
    host::Addr32 pseq = PseqOf(song);
    return pseq + static_cast<uint32_t>(SequenceRef(pseq).Sevstart());
  }
};

// ---- The five-call cycle ----

TEST_F(SequencerIdlePollTest, TheChecksRunOnTheirCallsOfTheCycle) {
  // What one call is expected to do. A full call runs the other blocks as well, the pending block
  // also runs at phases 2 and 1, the play state block at 3, 2 and 1, and phase 4 leaves just the 4
  // block.
  struct Call {
    int16_t phaseAfter;
    bool full, pendingBlock, playStateBlock;
  };
  // The phase starts at 1: the first call is a full one, then 4, 3, 2, 1, 0.
  const std::vector<Call> cycle = {
      {5, true, true, true},    {4, false, false, false}, {3, false, false, true}, {2, false, true, true},
      {1, false, true, true},   {5, true, true, true},    {4, false, false, false}, {3, false, false, true},
      {2, false, true, true},   {1, false, true, true},   {5, true, true, true},
  };
  // A call counts the phase down first and then picks its blocks by the result: from 1 it reaches
  // 0, runs everything and sets the phase to 5. The other tests rely on this: SetPollPhase(1)
  // makes the next call a full one, SetPollPhase(4) makes it run at 3, SetPollPhase(5) at 4.
  EXPECT_EQ(PollPhase(), 1);
  for (size_t k = 0; k < cycle.size(); ++k) {
    SCOPED_TRACE("call " + std::to_string(k + 1));
    const Call& c = cycle[k];
    // A frame rate the time code reported: only a full call adopts it.
    H().SetSmpteFormat(1);
    // It has to differ from the header's 1 for the adoption to show, and it is set again in each
    // round because a full call takes it and leaves kNoReceivedFormat.
    SetReceivedSmpteFormat(0);
    int previewBefore = IdlePollNeighbours().allowPreview;
    RequestLocatorApply();
    // A new value for each call (1,000,000, then 1,001,000 and so on): an unchanged tempo would
    // match the display copy and give no notice to count.
    int32_t tempo = 1'000'000 + static_cast<int32_t>(k) * 1000;
    H().SetTempo(tempo);
    std::vector<PolledNotice> posted = PollOnce();

    EXPECT_EQ(PollPhase(), c.phaseAfter);
    EXPECT_EQ(H().SmpteFormat(), c.full ? 0 : 1) << "the full block";
    EXPECT_EQ(ReceivedSmpteFormat(), c.full ? kNoReceivedFormat : 0) << "the full block";
    EXPECT_EQ(CountCode(posted, CN_SMPTE_FORMAT), c.full ? 1 : 0) << "the full block";
    // Taking the request also clears it, so a call that left it alone does not pass it on to the
    // next round.
    EXPECT_EQ(TakeLocatorApplyRequest(), !c.pendingBlock) << "the 1-2 block takes the locator change";
    EXPECT_EQ(IdlePollNeighbours().allowPreview - previewBefore, c.playStateBlock ? 1 : 0) << "the 3 block";
    // The 4 block runs on every call.
    EXPECT_EQ(D().Tempo(), tempo);
    ASSERT_NE(FindCode(posted, CN_TEMPO), nullptr);
    EXPECT_EQ(FindCode(posted, CN_TEMPO)->value, tempo);
  }
}

TEST_F(SequencerIdlePollTest, WithoutATopSongOnlyTheSongSideStepsRun) {
  // No song is active, though the fixture's song still exists and H() and D() still reach it. Five
  // calls make a whole cycle, so a full call, the one that would raise an alert for the error
  // code, would be among them.
  SetActiveSong(0);
  H().SetTempo(900'000);
  host::SetMidiErrorCode(host::kMidiErrorOutput);
  for (int i = 0; i < 5; ++i) PollOnce();
  EXPECT_NE(D().Tempo(), 900'000);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(PollPhase(), 1);
  EXPECT_EQ(host::TakeMidiErrorCode(), host::kMidiErrorOutput) << "left for a poll with a song";
}

// ---- The drag display ----

TEST_F(SequencerIdlePollTest, ADragShowsItsPositionAndSuspendsEverythingElse) {
  struct Case {
    int32_t drag;
    int32_t shown;
  };
  // The low byte of a drag value tells its kind. With high nibble 2 the position is relative:
  // 0x98002F loses its low byte, gains 0x960000 and loses the start offset, so an offset of
  // 0x960000 would give 0x980000 again. The other two values just have the low byte cleared.
  const int32_t startOffset = H().StartOffset();
  const std::vector<Case> cases = {
      {0x980000 | 0x20, 0x980000 + 0x960000 - startOffset},  // relative to the song start offset
      {0x980000 | 0x2F, 0x980000 + 0x960000 - startOffset},
      {0xA40000 | 0x10, 0xA40000},  // another kind: as it stands, low byte cleared
      {0xA40000 | 0x01, 0xA40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    // Before the drag begins, a tempo, a play state, an error code and a locator request are all
    // left waiting, so that each of these checks would have something to act on if it ran during
    // the drag.
    int16_t phase = PollPhase();
    int32_t shownTempo = D().Tempo();
    uint8_t shownPlaying = D().Playing();
    H().SetTempo(shownTempo + 1000);
    H().SetPlaying(1);
    host::SetMidiErrorCode(host::kMidiErrorInput);
    RequestLocatorApply();
    SetDragPosition(c.drag);
    // Six calls are more than a cycle, so the turn of every phase would have come. The position is
    // announced on each of them although the drag does not move.
    for (int call = 0; call < 6; ++call) {
      std::vector<PolledNotice> posted = PollOnce();
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].code, CN_POSITION);
      EXPECT_EQ(D().Position(), c.shown);
      EXPECT_EQ(D().ShownTime(), static_cast<int32_t>(PositionToTime(c.shown)));
    }
    EXPECT_EQ(PollPhase(), phase) << "the cycle waits";
    EXPECT_EQ(D().Tempo(), shownTempo);
    EXPECT_EQ(D().Playing(), shownPlaying);
    EXPECT_TRUE(alerts().empty());

    // The drag ends: the checks that waited run.
    ClearDragPosition();
    // Five calls reach every block from whatever phase the drag held the cycle at, so the waiting
    // changes are all taken here.
    for (int call = 0; call < 5; ++call) PollOnce();
    EXPECT_EQ(D().Tempo(), H().Tempo());
    EXPECT_EQ(D().Playing(), 1);
    EXPECT_EQ(alerts(), std::vector<std::string>{kMidiInErrorAlert});
    EXPECT_FALSE(TakeLocatorApplyRequest());
    H().SetPlaying(0);
    alerts().clear();
    // Another whole cycle carries the cleared play state to the display copy, so the next case
    // starts with display and header agreeing and its own change to playing stands out.
    for (int call = 0; call < 5; ++call) PollOnce();
  }
}

// ---- Position and the song end ----

TEST_F(SequencerIdlePollTest, ASongPastItsEndStopsUnlessItRecords) {
  struct Case {
    uint8_t recording;
    uint8_t transportFlags;
    uint8_t playingAfter;
  };
  // Bit 0x02 of the transport flags is the sync lock. The second case enters with it already set,
  // which tells putting the old flags back apart from simply clearing the bit. The third case
  // records and must play on past the end.
  for (const Case& c : {Case{0, 0x01, 0}, Case{0, 0x03, 0}, Case{1, 0x01, 1}}) {
    SCOPED_TRACE(int{c.recording} * 16 + c.transportFlags);
    // The position lies past the end and also differs from the one displayed. Both are needed: the
    // end is acted on when the position has moved since it was last shown, which is why the second
    // half, with the display caught up, leaves playing at 1.
    H().SetEnd(0xA00000);
    H().SetPosition(0xA40000);
    D().SetPosition(0x960000);
    H().SetPlaying(1);
    H().SetRecording(c.recording);
    H().SetSyncMode(1);
    H().SetTransportFlags(c.transportFlags);
    SetPollPhase(4);  // a call that runs only the 4 block
    std::vector<PolledNotice> posted = PollOnce();
    EXPECT_EQ(H().Playing(), c.playingAfter);
    EXPECT_EQ(H().SyncMode(), 1) << "the stop ran with the sync lock on";
    EXPECT_EQ(H().TransportFlags(), c.transportFlags) << "the lock is put back as it was";
    EXPECT_EQ(CountCode(posted, CN_POSITION), 1);
    // Still past the end but shown already: nothing more happens.
    H().SetPlaying(1);
    SetPollPhase(4);
    posted = PollOnce();
    EXPECT_EQ(H().Playing(), 1);
    EXPECT_EQ(CountCode(posted, CN_POSITION), 0);
    H().SetPlaying(0);
    H().SetRecording(0);
  }
}

// The notice's value is the number of locates since the previous position notice, and posting it
// starts the count again: two locates give 2, and a position the engine moved by itself gives 0.
// The position check belongs to the 4 block, so the later calls need no phase set.
TEST_F(SequencerIdlePollTest, APositionNoticeCountsTheLocatesSinceTheLast) {
  LocateSongPosition(0x9C0000, 0);
  LocateSongPosition(0x9A0000, 0);
  int32_t position = H().Position();
  SetPollPhase(4);
  std::vector<PolledNotice> posted = PollOnce();
  ASSERT_EQ(CountCode(posted, CN_POSITION), 1);
  EXPECT_EQ(FindCode(posted, CN_POSITION)->value, 2);
  EXPECT_EQ(D().Position(), position);
  EXPECT_EQ(D().ShownTime(), static_cast<int32_t>(PositionToTime(position)));
  H().SetPosition(position + 0x10000);
  posted = PollOnce();
  ASSERT_EQ(CountCode(posted, CN_POSITION), 1);
  EXPECT_EQ(FindCode(posted, CN_POSITION)->value, 0) << "the engine moved it, no locate";
  EXPECT_EQ(CountCode(PollOnce(), CN_POSITION), 0);
}

TEST_F(SequencerIdlePollTest, TheTimeCodeTimeIsShownWhileTheSyncModeFollowsIt) {
  struct Case {
    uint8_t syncMode;
    bool shown;
  };
  // Sync modes 8 and 0x10 show the time code time, 1 and 0 do not. The header position is left
  // alone, so the position notice counted here comes from the time alone, and the next poll,
  // finding the time already shown, stays quiet.
  for (Case c : {Case{8, true}, Case{0x10, true}, Case{1, false}, Case{0, false}}) {
    SCOPED_TRACE(int{c.syncMode});
    H().SetSyncMode(c.syncMode);
    D().SetShownTime(0);
    SetMtcTime(0x12345);
    std::vector<PolledNotice> posted = PollOnce();
    EXPECT_EQ(D().ShownTime(), c.shown ? 0x12345 : 0);
    EXPECT_EQ(CountCode(posted, CN_POSITION), c.shown ? 1 : 0);
    EXPECT_EQ(CountCode(PollOnce(), CN_POSITION), 0);
  }
}

TEST_F(SequencerIdlePollTest, AWaitingQuarterFrameCycleIsAssembledWhileTimeCodePlays) {
  struct Case {
    uint8_t syncMode, playing;
    bool waiting;
    bool assembled;
  };
  // The cycle after the lock reports 00:00:10:04, two frames ahead of the
  // steady time code: assembled, it corrects the time code time.
  const int32_t assembledTime = (10 * 25 + 4 + 2) * kMtcFrameUnits;
  // The first case meets all three conditions: sync mode 8, playing, and a cycle waiting. Each of
  // the others lacks exactly one of them and must leave the time code time as it is.
  for (Case c : {Case{8, 1, true, true}, Case{8, 0, true, false}, Case{1, 1, true, false}, Case{8, 1, false, false}}) {
    SCOPED_TRACE(int{c.syncMode} * 100 + c.playing * 10 + c.waiting);
    ResetExternalSync();
    H().SetSmpteFormat(1);
    H().SetSyncMode(0);
    H().SetPlaying(0);
    H().SetTransportFlags(0);
    // A far end keeps the position short of it. Otherwise the poll's own check for a song past its
    // end could stop playback, and playing is one of the conditions under test.
    H().SetEnd(0x7E000000);
    // The first cycle brings the lock and switches the song to sync mode 8. The second, fed while
    // locked, stays waiting for the poll, and taking it by hand gives the case with nothing to
    // assemble. The case's own sync mode and play state are set after feeding, since locking
    // changes the mode.
    FeedQuarterFrames(10, 0);
    ASSERT_EQ(MtcState(), kMtcLocked);
    ASSERT_EQ(H().SyncMode(), 8);
    FeedQuarterFrames(10, 4);
    ASSERT_TRUE(QuarterFrameCycleWaiting());
    if (!c.waiting) TakeQuarterFrameCycle();
    H().SetSyncMode(c.syncMode);
    H().SetPlaying(c.playing);
    const int32_t before = MtcTime();
    const int32_t atCycle = MtcTimeAtCycle();
    ASSERT_NE(atCycle, assembledTime);
    // The next call runs at phase 3 and is not a full one, so the rate reported by the cycle is
    // not adopted into the header and can still be read below.
    SetPollPhase(4);
    PollOnce();
    EXPECT_EQ(QuarterFrameCycleWaiting(), c.waiting && !c.assembled);
    // The correction is the difference between the assembled time and the time noted at the cycle,
    // added to the current time. Whatever has passed since the cycle is kept that way.
    EXPECT_EQ(MtcTime(), c.assembled ? before + assembledTime - atCycle : before);
    EXPECT_EQ(ReceivedSmpteFormat(), c.assembled ? 1 : kNoReceivedFormat) << "the rate the cycle reported";
    H().SetPlaying(0);
    H().SetSyncMode(0);
  }
  ResetExternalSync();
}

// ---- Header copies of the 3 and full blocks ----

TEST_F(SequencerIdlePollTest, ThePlayStateIsCopiedAndItsBytesMadeConsistent) {
  struct Case {
    uint8_t playing, running, paused;
    uint8_t runningAfter, pausedAfter;
  };
  // With playing set, running becomes 1 and paused 0, whatever they were. With playing clear,
  // running is dropped unless the song is paused, in which case both stay set. The header is put
  // right as well as the display copy.
  for (Case c : {Case{1, 0, 1, 1, 0}, Case{0, 1, 0, 0, 0}, Case{0, 1, 1, 1, 1}, Case{1, 1, 0, 1, 0}}) {
    SCOPED_TRACE(c.playing * 100 + c.running * 10 + c.paused);
    H().SetPlaying(c.playing);
    H().SetRunning(c.running);
    H().SetPaused(c.paused);
    // No case uses 0xFF as its play state, so the copy is sure to differ and the notice is due
    // even where the bytes were consistent already.
    D().SetPlaying(0xFF);
    SetPollPhase(4);  // the next call counts down to 3: the 3 and 4 blocks
    std::vector<PolledNotice> posted = PollOnce();
    EXPECT_EQ(CountCode(posted, CN_PLAY_STATE), 1);
    EXPECT_EQ(H().Running(), c.runningAfter);
    EXPECT_EQ(H().Paused(), c.pausedAfter);
    EXPECT_EQ(D().Playing(), c.playing);
    EXPECT_EQ(D().Running(), c.runningAfter);
    EXPECT_EQ(D().Paused(), c.pausedAfter);
    SetPollPhase(4);
    EXPECT_EQ(CountCode(PollOnce(), CN_PLAY_STATE), 0) << "nothing changed since";
    H().SetPlaying(0);
    H().SetRunning(0);
    H().SetPaused(0);
    // Brings the display copy level with the cleared header without a poll, so that no notice left
    // over from this case is counted in the next.
    CopyStateToDisplayBlock();
  }
}

TEST_F(SequencerIdlePollTest, TheRecordStateAndPendingTakesAreTakenInTheThirdBlock) {
  H().SetRecording(1);
  SetPollPhase(4);
  std::vector<PolledNotice> posted = PollOnce();
  EXPECT_EQ(CountCode(posted, CN_RECORD_STATE), 1);
  EXPECT_EQ(D().Recording(), 1);
  EXPECT_EQ(CountCode(PollOnce(), CN_RECORD_STATE), 0);
  // No take is pending, so a change of the record state alone must not set off the taking of a
  // recording.
  EXPECT_EQ(TransportHookCalls().takeRecording, 0);
}

// While the button is held the poll neither copies nor announces the sync mode, nor remembers it
// as the external mode. All three happen on the full call that finds the button up.
TEST_F(SequencerIdlePollTest, TheSyncModeIsCopiedUnlessTheSyncButtonIsHeld) {
  for (bool pressed : {true, false}) {
    SCOPED_TRACE(pressed);
    ResetIdlePollNeighbours();
    H().SetExternalSyncMode(0);
    H().SetSyncMode(8);
    D().SetSyncMode(0);
    SetSyncButtonPressed(pressed);
    SetPollPhase(1);  // a full call
    std::vector<PolledNotice> posted = PollOnce();
    EXPECT_EQ(D().SyncMode(), pressed ? 0 : 8);
    EXPECT_EQ(CountCode(posted, CN_SYNC_MODE), pressed ? 0 : 1);
    EXPECT_EQ(H().ExternalSyncMode(), pressed ? 0 : 8) << "remembered as the external mode";
  }
  SetSyncButtonPressed(false);
}

TEST_F(SequencerIdlePollTest, ATimeCodeStopEndsTheRecordingPassUnlessThePreferencesKeepIt) {
  struct Case {
    uint8_t option339;
    int punchOuts;
  };
  // Bit 0x20 alone decides: 0xDF has every other bit set and still ends the pass, 0xFF adds that
  // bit and keeps it going.
  for (Case c : {Case{0x00, 1}, Case{0x20, 0}, Case{0xDF, 1}, Case{0xFF, 0}}) {
    SCOPED_TRACE(int{c.option339});
    ResetTransportForTesting();
    Preferences().SetSharedOptions(c.option339);
    RaiseTimeCodeStopped();
    SetPollPhase(2);  // not a full call: the flag waits
    PollOnce();
    EXPECT_TRUE(TimeCodeStopped());
    SetPollPhase(1);
    PollOnce();
    EXPECT_FALSE(TimeCodeStopped());
    EXPECT_EQ(TransportHookCalls().punchOut, c.punchOuts);
    SetPollPhase(1);
    PollOnce();
    EXPECT_EQ(TransportHookCalls().punchOut, c.punchOuts) << "once per stop";
  }
}

TEST_F(SequencerIdlePollTest, AFlagRaisedAgainAfterThePollTookItIsKeptForTheNextCall) {
  // The send failure is taken in one step before its alert: raised again
  // while the alert is up, it stays raised for the next full call.  The
  // error code raised meanwhile is read after it, in the same call.
  static int shown = 0;
  // The counter is static because the observer lambda captures nothing, and it is zeroed here
  // because it outlives a run of the test. Just the first alert raises the conditions again;
  // without that limit every alert would cause another.
  shown = 0;
  SetAlertObserver([](int button, const std::string& text) {
    testing::AlertLog::Texts().push_back(text);
    if (++shown == 1) {
      host::NoteMidiSendFailure();
      host::SetMidiErrorCode(host::kMidiErrorOutput);
    }
    return button;
  });
  host::NoteMidiSendFailure();
  SetPollPhase(1);
  PollOnce();
  EXPECT_EQ(alerts(), std::vector<std::string>({kSendFailureAlert, kMidiOutErrorAlert}));
  alerts().clear();
  // The full call left the phase at 5, so these four calls run at 4, 3, 2 and 1, and the one after
  // them is the next full call, which finds the failure still raised.
  for (int call = 0; call < 4; ++call) PollOnce();
  EXPECT_TRUE(alerts().empty()) << "it waits for the full call";
  PollOnce();
  EXPECT_EQ(alerts(), std::vector<std::string>{kSendFailureAlert});
  alerts().clear();
  for (int call = 0; call < 10; ++call) PollOnce();
  EXPECT_TRUE(alerts().empty());
  // Puts the logging observer back. The tests that read alerts() depend on it.
  SetAlertObserver(&testing::AlertLog::Observe);
}

TEST_F(SequencerIdlePollTest, RecordingOnALowNumberPoolStartsANewPass) {
  // A full pool is not low; claiming all but two of its entries makes it so.
  RefillMasterpointerPool();
  H().SetRecording(1);
  SetPollPhase(1);
  PollOnce();
  EXPECT_EQ(H().Recording(), 1) << "a full pool";
  Ptr32 slot = AllocEnvironmentObject(0, -1, 68, 0);
  ASSERT_NE(slot, 0u);
  H().SetRecordInputObject(host::Load32(slot));
  SetRecordObjectNumber(68);
  // Claims numbers until two or fewer are left. A result of -1 means nothing more can be claimed
  // and ends the loop too, so the assertion after each use confirms that the pool really is low.
  auto drainPool = [] {
    while (!MasterpointerPoolLow(2) && ClaimTakeNumber(true) != -1) {
    }
  };
  drainPool();
  ASSERT_TRUE(MasterpointerPoolLow(2));
  SetPollPhase(1);
  PollOnce();
  // Recording reads 1 before and after, so this line alone cannot show a restart. The evidence is
  // the next one: the pool is no longer low, because the new pass began with a refilled one.
  EXPECT_EQ(H().Recording(), 1) << "the pass ended and a new one started";
  EXPECT_FALSE(MasterpointerPoolLow(2)) << "with a fresh pool";
  drainPool();
  ASSERT_TRUE(MasterpointerPoolLow(2));
  H().SetRecording(0);
  SetPollPhase(1);
  PollOnce();
  EXPECT_TRUE(MasterpointerPoolLow(2)) << "only while recording";
  EXPECT_EQ(H().Recording(), 0);
  ClearMasterpointerPool();
}

TEST_F(SequencerIdlePollTest, RecordingStopsWhenTheTopSongRunsLowOnMemory) {
  const std::string kFinished =
      "[3][Recording has been finished|because of available memory!|You may empty the trash or|close and reopen "
      "songs][OK]";
  uint32_t blockEnd = H().BlockEnd();
  // Leaves 1000 bytes between recvec and the block end. The true end is saved first and put back
  // after the loop, since it bounds the song's memory.
  H().SetBlockEnd(H().Recvec() + 1000);  // less than 1792 bytes left
  for (uint8_t recording : {0, 1}) {
    SCOPED_TRACE(int{recording});
    ResetIdlePollNeighbours();
    alerts().clear();
    H().SetRecording(recording);
    SetPollPhase(5);  // any call: the check runs on every one
    PollOnce();
    EXPECT_EQ(H().Recording(), 0) << "recording ended";
    EXPECT_EQ(alerts(), recording ? std::vector<std::string>{kFinished} : std::vector<std::string>{});
    PollOnce();
    EXPECT_EQ(alerts().size(), recording ? 1u : 0u) << "recording has stopped: asked once";
  }
  H().SetBlockEnd(blockEnd);
}

// ---- Flags of the every-call steps and the 3 block ----

TEST_F(SequencerIdlePollTest, TheTrackMixerIsUpdatedOnceAPassHasRunSinceItWasMarked) {
  MarkTrackMixerStale();
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().updateTrackMixer, 0) << "no pass has run since the mark";
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().updateTrackMixer, 1);
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().updateTrackMixer, 1);
  // Marked again after the poll saw the first mark: the wait starts over.
  MarkTrackMixerStale();
  PollOnce();
  MarkTrackMixerStale();
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().updateTrackMixer, 1);
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().updateTrackMixer, 2);
}

TEST_F(SequencerIdlePollTest, TheBlinkTickPostsTheBlinkNotice) {
  for (uint8_t kind : {kEventBlink, kEventIdle, kEventMousePress}) {
    Input().eventKind = kind;
    EXPECT_EQ(CountCode(PollOnce(), CN_BLINK), kind == kEventBlink ? 1 : 0) << int{kind};
  }
}

TEST_F(SequencerIdlePollTest, APendingSequenceContentWaitsForTheMouseOnlyWhenNegative) {
  struct Case {
    int32_t sequence;
    uint16_t buttons;
    bool posted;
  };
  // A positive number is posted at once, even with a button down. A negative one stays pending
  // until the button is up, and is then posted with its sign. The preview count follows the mouse
  // alone, not the sign.
  for (Case c : {Case{12, 0, true}, Case{12, kButtonLeft, true}, Case{-8, 0, true}, Case{-8, kButtonLeft, false}}) {
    SCOPED_TRACE(c.sequence * 10 + c.buttons);
    SetPendingSequenceContent(c.sequence);
    Input().buttons = c.buttons;
    SetPollPhase(4);
    std::vector<PolledNotice> posted = PollOnce();
    const PolledNotice* r = FindCode(posted, CN_SEQUENCE_CONTENT);
    ASSERT_EQ(r != nullptr, c.posted);
    if (r) {
      EXPECT_EQ(r->value, c.sequence);
    }
    EXPECT_EQ(PendingSequenceContent(), c.posted ? 0 : c.sequence);
    EXPECT_EQ(IdlePollNeighbours().allowPreview, c.buttons ? 0 : 1) << "a preview may sound once the mouse is up";
    // The case that was not posted leaves -8 pending and a button down. Both are cleared here, or
    // the next case would start with them.
    Input().buttons = 0;
    SetPendingSequenceContent(0);
    ResetIdlePollNeighbours();
  }
}

TEST_F(SequencerIdlePollTest, EngineRequestsAreTakenOnceInTheThirdBlock) {
  RequestRootInstrumentResend();
  RequestEngineSound();
  SetPollPhase(5);  // 4: not the 3 block
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().systemSounds, 0);
  SetPollPhase(4);
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().systemSounds, 1);
  EXPECT_EQ(IdlePollNeighbours().lastSystemSound, 129);
  SetPollPhase(4);
  PollOnce();
  EXPECT_EQ(IdlePollNeighbours().systemSounds, 1);
  EXPECT_FALSE(TakeRootInstrumentResend());
}

TEST_F(SequencerIdlePollTest, TheEngineReportIsPostedAndCleared) {
  H().SetEngineReport(0x1234);
  std::vector<PolledNotice> posted = PollOnce();
  ASSERT_NE(FindCode(posted, CN_ENGINE_REPORT), nullptr);
  EXPECT_EQ(FindCode(posted, CN_ENGINE_REPORT)->value, 0x1234);
  EXPECT_EQ(H().EngineReport(), 0u);
  EXPECT_EQ(CountCode(PollOnce(), CN_ENGINE_REPORT), 0);
}

// ---- The record area ----

TEST_F(SequencerIdlePollTest, TheRecordAreaNoticeNamesTheLastRecordedEventAndTheFreeCells) {
  // An event word is its position with the status in the low byte: 0x980090 is a note-on at
  // 0x980000. A continuation cell carries a marker bit instead, so finding the last event means
  // stepping back over such cells to the 0xF0 word.
  const uint32_t note = 0x980090, sysex = 0x9900F0, more = kContinuationBit | 0x1234;
  SetFirstRecordedShown(true);
  RecordCells({{note, 60 << 8 | 100}, {sysex, 0x4110}, {more, 0x4210}});
  std::vector<PolledNotice> posted = PollOnce();
  const PolledNotice* r = FindCode(posted, CN_RECORD_AREA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->first, note) << "the first recorded event, noted when it arrived";
  EXPECT_EQ(r->second, sysex) << "the last event, its continuation cells passed over";
  EXPECT_FALSE(FirstRecordedShown());
  EXPECT_EQ(D().Recvec(), H().Recvec());
  uint32_t free = (H().BlockEnd() - H().Recvec()) / kEventCellSize;
  EXPECT_EQ(H().FreeEventCells(), free);
  EXPECT_EQ(D().FreeEventCells(), free);
  EXPECT_EQ(CountCode(PollOnce(), CN_RECORD_AREA), 0) << "nothing new";

  const uint32_t later = 0x9A0080;
  // The notices chain: the first word is the one the previous notice ended on and the second is
  // the newest event, so together they mark off what has arrived since.
  RecordCells({{later, 60 << 8 | 64}});
  std::vector<PolledNotice> polled1 = PollOnce();
  r = FindCode(polled1, CN_RECORD_AREA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->first, sysex) << "the word noted last time";
  EXPECT_EQ(r->second, later);
  EXPECT_EQ(LastRecordAreaWord(), later);

  // The area emptied (a new pass): both words 0.
  ClearRecordArea();
  ASSERT_EQ(H().Recvec(), RecordAreaStart());
  std::vector<PolledNotice> polled2 = PollOnce();
  r = FindCode(polled2, CN_RECORD_AREA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->first, 0u);
  EXPECT_EQ(r->second, 0u);
}

TEST_F(SequencerIdlePollTest, ARecvecOutsideTheSongIsNeverWalked) {
  // One address behind the song block, one before the record area and one inside it but off a cell
  // boundary. All of them count as a change of recvec and are copied to the display, but the last
  // word is reported as 0 because no cells are read from there.
  for (uint32_t bad : {H().BlockEnd() + 600, RecordAreaStart() - 60, RecordAreaStart() + 3}) {
    SCOPED_TRACE(bad);
    uint32_t good = H().Recvec();
    H().SetRecvec(bad);
    std::vector<PolledNotice> polled3 = PollOnce();
    const PolledNotice* r = FindCode(polled3, CN_RECORD_AREA);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->second, 0u);
    EXPECT_EQ(D().Recvec(), bad);
    // The valid recvec goes back before anything else runs on the song, and the extra poll brings
    // the display copy level again for the next value.
    H().SetRecvec(good);
    PollOnce();
  }
}

// ---- The activity display ----

TEST_F(SequencerIdlePollTest, TheActivityDisplayHoldsASoundingNoteAndClearsOthersAfterASecond) {
  struct Case {
    uint32_t word;
    uint16_t data;
    bool heldWhileSounding;
  };
  const std::vector<Case> cases = {
      {0x980090, 60 << 8 | 100, true},   // a note-on that sounds
      {0x980091, 60 << 8 | 0, false},    // a note-on of velocity 0 ends a note
      {0x9800B0, 7 << 8 | 100, false},   // a controller
      {0x980080, 60 << 8 | 64, false},   // a note-off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    testing::ReceiveEvent(c.word, c.data);
    std::vector<PolledNotice> posted = PollOnce();
    EXPECT_EQ(CountCode(posted, CN_MIDI_ACTIVITY), 1);
    EXPECT_EQ(ShownReceivedEvent(), (ActivityCell{c.word, c.data}));
    // 990 ms stay inside the one-second hold and the 20 ms below bring it to 1,010 ms, just past
    // it. The clearing is then looked for in the second poll after that point; the notices of the
    // first are dropped.
    host::AdvanceVirtualClock(990'000);
    EXPECT_EQ(CountCode(PollOnce(), CN_MIDI_ACTIVITY), 0);
    EXPECT_EQ(ShownReceivedEvent(), (ActivityCell{c.word, c.data})) << "held for 1 s";
    host::AdvanceVirtualClock(20'000);
    PollOnce();
    posted = PollOnce();
    if (c.heldWhileSounding) {
      EXPECT_EQ(ShownReceivedEvent(), (ActivityCell{c.word, c.data}));
      host::AdvanceVirtualClock(5'000'000);
      PollOnce();
      EXPECT_EQ(CountCode(PollOnce(), CN_MIDI_ACTIVITY), 0);
      EXPECT_EQ(ShownReceivedEvent(), (ActivityCell{c.word, c.data})) << "lit while the note sounds";
    } else {
      EXPECT_EQ(CountCode(posted, CN_MIDI_ACTIVITY), 1) << "the cleared display is announced";
      EXPECT_TRUE(ShownReceivedEvent().Empty());
      EXPECT_EQ(CountCode(PollOnce(), CN_MIDI_ACTIVITY), 0) << "and stays clear";
    }
  }
}

// ---- The engine alerts ----

TEST_F(SequencerIdlePollTest, EachEngineAlertIsShownOncePerOccurrence) {
  struct Case {
    const char* name;
    void (*raise)();
    std::string text;
  };
  const std::vector<Case> cases = {
      {"input error code", [] { host::SetMidiErrorCode(host::kMidiErrorInput); }, kMidiInErrorAlert},
      {"output error code", [] { host::SetMidiErrorCode(host::kMidiErrorOutput); }, kMidiOutErrorAlert},
      {"code 3", [] { host::SetMidiErrorCode(3); }, ""},
      {"JACK server gone", [] { host::SetMidiErrorCode(host::kMidiErrorJackServerGone); },
       "[3][The JACK server has gone away!|Its MIDI and audio ports come back by themselves|as soon as a JACK server answers "
       "again.][OK]"},
      {"send failure", [] { host::NoteMidiSendFailure(); }, kSendFailureAlert},
      {"take status", [] { SetTakeStatus(kTakeAreaNearlyFull); },
       "[3][Couldn't record Events!|Reorganize memory?|2,0,0][EXIT|Reorganize]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Code 3 has no text: it must be taken without any alert, so the expected list stays empty.
    std::vector<std::string> once;
    if (!c.text.empty()) once.push_back(c.text);
    for (int occurrence = 1; occurrence <= 2; ++occurrence) {
      alerts().clear();
      c.raise();
      // Ten calls are two whole cycles, so an alert that was not cleared when shown would appear
      // twice. Raising it a second time shows that it is not suppressed for good either.
      for (int call = 0; call < 10; ++call) PollOnce();
      EXPECT_EQ(alerts(), once) << "occurrence " << occurrence;
    }
  }
}

// The pages of the preferences window the engine asked its window for.
std::vector<int>& PreferencesPagesAsked() {
  // Static because the hook is a lambda without captures and has no other way to reach the test's
  // list. It outlives each case, so every case clears it first.
  static std::vector<int> pages;
  return pages;
}

TEST_F(SequencerIdlePollTest, ASendFailureStopsPlaybackAndOffersThePreferences) {
  // The table is shared by the whole program, so it is saved and put back at the end. The loop
  // checks with EXPECT alone, which lets a failing check still reach that restore.
  const EngineWindowHooks savedHooks = EngineWindowHooksTable();
  EngineWindowHooksTable().openPreferencesPage = [](int page) { PreferencesPagesAsked().push_back(page); };
  struct Case {
    bool enabled;
    int answer;
    bool asked;
    bool preferencesOpened;
  };
  // Answer 1 opens the preferences and 2 does not; playback stops in both. With the alert switched
  // off nothing is asked and the song plays on, yet the failure is still taken, so it cannot
  // surface later.
  for (Case c : {Case{true, 1, true, true}, Case{true, 2, true, false}, Case{false, 1, false, false}}) {
    SCOPED_TRACE(c.enabled * 10 + c.answer);
    ResetIdlePollNeighbours();
    PreferencesPagesAsked().clear();
    alerts().clear();
    SetSendFailureAlertEnabled(c.enabled);
    H().SetPlaying(1);
    Answer(c.answer);
    host::NoteMidiSendFailure();
    ShowEngineAlerts();
    EXPECT_EQ(alerts().size(), c.asked ? 1u : 0u);
    EXPECT_EQ(H().Playing(), c.asked ? 0 : 1);
    // The preferences window is asked for at the page it showed last.
    EXPECT_EQ(PreferencesPagesAsked(), c.preferencesOpened ? std::vector<int>{-1} : std::vector<int>{});
    EXPECT_FALSE(host::TakeMidiSendFailure()) << "taken either way";
    // With the alert disabled, the queued answer is never used. Left in place it would answer some
    // later alert.
    testing::AlertLog::Answers().clear();
    H().SetPlaying(0);
  }
  SetSendFailureAlertEnabled(true);
  EngineWindowHooksTable() = savedHooks;
}

TEST_F(SequencerIdlePollTest, LostEventsTakeThePendingPassFirstAndResetOnlyAnInconsistentArea) {
  // A finished take the poll has not taken yet, placed on a track of the
  // song's root folder that plays to an instrument (object 68).  The
  // fixture's song has no root folder: it is made first, with its track,
  // since making them moves the song's objects.
  RefillMasterpointerPool();
  const int32_t folder = H().RootFolder();
  Ptr32 folderHeader = GetOrCreateSequence(folder);
  ASSERT_NE(folderHeader, 0u);
  SequenceRef(folderHeader).SetFlags(SequenceRef(folderHeader).Flags() | kSeqFlagFolder);
  const int32_t track = InsertTrack(folder, 0, -1);
  ASSERT_GE(track, 1);
  RefillMasterpointerPool();
  Ptr32 slot = AllocEnvironmentObject(0, -1, 68, 0);
  ASSERT_NE(slot, 0u);
  H().SetRecordInputObject(host::Load32(slot));
  SetRecordObjectNumber(68);
  H().SetRecordFolder(static_cast<int16_t>(folder));
  H().SetRecordTrack(static_cast<int16_t>(track));
  SetTrackInstrument(folder, track, 68);
  ASSERT_EQ(GetTrackInstrument(track, folder), 68);
  struct Case {
    int16_t status;
    bool pendingTake;
    bool reset;
  };
  // A pending take is placed for either status that has one. Just the inconsistent status empties
  // the record area, and it does so with or without a pending take; the other two must leave the
  // recorded cells alone.
  for (Case c : {Case{kTakeNoFreeNumber, true, false}, Case{kTakeAreaNearlyFull, false, false},
                 Case{kTakeAreaInconsistent, true, true}, Case{kTakeAreaInconsistent, false, true}}) {
    SCOPED_TRACE(c.status * 10 + c.pendingTake);
    ResetTransportForTesting();
    alerts().clear();
    if (c.pendingTake) {
      // These cells become the finished take that waits to be placed. The two recorded after it
      // belong to no take yet, and it is these that must survive, or be thrown away, according to
      // the status.
      RecordCells({{0x980090, 60 << 8 | 100}});
      NewTakeSequence(0xA00000);
      ASSERT_EQ(PendingTakes(), 1);
    }
    RecordCells({{0x9A0090, 62 << 8 | 100}, {0x9B0080, 62 << 8 | 64}});
    // Placing the pending take moves the record area: it is compared by
    // its recorded length.
    const uint32_t recorded = H().Recvec() - RecordAreaStart();
    H().SetRecording(1);
    D().SetRecording(0);
    SetTakeStatus(c.status);
    ShowEngineAlerts();
    ASSERT_EQ(alerts().size(), 1u) << alerts().back();
    EXPECT_EQ(alerts()[0], "[3][Couldn't record Events!|Reorganize memory?|" + std::to_string(c.status) +
                               ",1,0][EXIT|Reorganize]");
    EXPECT_EQ(TakeStatus(), 0);
    EXPECT_EQ(TransportHookCalls().takeRecording, c.pendingTake ? 1 : 0);
    EXPECT_EQ(PendingTakes(), 0);
    EXPECT_EQ(H().Recvec() - RecordAreaStart(), c.reset ? 0u : recorded);
    H().SetRecording(0);
    ClearRecordArea();
  }
  ClearMasterpointerPool();
}

// ---- Other threads ----

TEST_F(SequencerIdlePollTest, FlagsRaisedOnOtherThreadsWhileThePollRunsAreEachActedOnOnce) {
  // Two raisers, each raising again only once the poll has taken its flag:
  // every occurrence must be acted on exactly once, none lost to a raise
  // that fell between the poll's read and its clear.
  constexpr int kRaises = 200;
  static std::atomic<int> inErrors{0};
  inErrors = 0;
  SetAlertObserver([](int button, const std::string& text) {
    if (text == kMidiInErrorAlert) inErrors.fetch_add(1);
    return button;
  });
  std::atomic<bool> stop{false};
  // The flag can hold one occurrence at a time, so the thread waits until the poll has cleared it
  // before raising the next. Each raise is thus a separate stop that must lead to one punch-out.
  std::thread timeCode([&] {
    for (int i = 0; i < kRaises && !stop; ++i) {
      RaiseTimeCodeStopped();
      while (TimeCodeStopped() && !stop) std::this_thread::yield();
    }
  });
  std::thread port([&] {
    for (int i = 0; i < kRaises && !stop; ++i) {
      // Read before the code is set: the poll could show the alert at once, and a count read
      // afterwards would already include it and leave the loop waiting for one more.
      int before = inErrors.load();
      host::SetMidiErrorCode(host::kMidiErrorInput);
      while (inErrors.load() == before && !stop) std::this_thread::yield();
    }
  });
  // Bounded only so that a lost occurrence ends the test instead of
  // hanging it; the raisers may be scheduled late on a busy machine.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(TransportHookCalls().punchOut == kRaises && inErrors.load() == kRaises) &&
         std::chrono::steady_clock::now() < deadline) {
    SequencerIdlePoll();
    std::this_thread::yield();
  }
  // Set before the joins, because a thread whose occurrence was lost would otherwise wait for it
  // forever. The observer is put back after both threads have ended.
  stop = true;
  timeCode.join();
  port.join();
  EXPECT_EQ(TransportHookCalls().punchOut, kRaises);
  EXPECT_EQ(inErrors.load(), kRaises);
  SetAlertObserver(&testing::AlertLog::Observe);
}

}  // namespace
}  // namespace orvandel
