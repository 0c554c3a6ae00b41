// The sync-mode model: every move of the mode table, the transport's Play
// and Stop in a song that follows MIDI clock, the Sync popup's checks and
// hint, and which songs send transport messages.
#include "engine/external_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/mtc_assembly.h"
#include "engine/transport_operations.h"
#include "tests/engine/sync_test_support.h"

namespace orvandel {
namespace {

using ExternalSyncTest = testing::ExternalSyncFixture;

// Mode 0 is internal, 1 is MIDI clock and 8 is time code. One external mode cannot take over from
// the other directly, so going from 1 to 8 is refused. The lock refuses every change, even back to
// internal, but asking for the mode already in force still answers true.
TEST_F(ExternalSyncTest, TakeSyncModeSwitchesOnlyFromOrToInternalWithoutTheLock) {
  struct Case {
    uint8_t mode;
    uint8_t flags;
    int asked;
    bool answer;
    uint8_t after;
  };
  const Case cases[] = {
      {0, 0, 1, true, 1},     {0, 0, 8, true, 8},    {1, 0, 1, true, 1},
      {1, 0, 8, false, 1},    {8, 0, 1, false, 8},   {8, 0, 0, true, 0},
      {1, 0, 0, true, 0},     {0, kSyncLockBit, 1, false, 0}, {8, kSyncLockBit, 0, false, 8},
      {8, kSyncLockBit, 8, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.mode} << " flags " << int{c.flags} << " asked " << c.asked);
    Set(c.mode, 8, c.flags, 0);
    EXPECT_EQ(TakeSyncMode(song, c.asked), c.answer);
    EXPECT_EQ(header().SyncMode(), c.after);
  }
}

// Each row sets up a state, runs one event and compares the mode, the remembered external mode and
// the flags. A locked start from time code, for instance, goes from mode 8 to 0, remembers 8 in
// place of 1 and adds the restore mark R. After the stop the remembered mode comes back only if
// both R and the lock are set. R is cleared either way, unless the song is still playing.
TEST_F(ExternalSyncTest, EveryMoveOfTheModeTable) {
  enum class Event { kTransportStart, kStop, kAfterStop, kPopupInternal, kPopupTimeCode, kPopupClock, kSyncButton };
  struct Case {
    std::string name;
    uint8_t mode, remembered, flags, playing;
    Event event;
    uint8_t modeAfter, rememberedAfter, flagsAfter;
  };
  constexpr uint8_t L = kSyncLockBit;
  constexpr uint8_t R = kSyncRestoreAfterStopBit;
  const Case cases[] = {
      {"transport start from clock sync", 1, 8, 0, 0, Event::kTransportStart, 0, 1, 0},
      {"transport start from time code, locked", 8, 1, L, 0, Event::kTransportStart, 0, 8, L | R},
      {"transport start in internal sync", 0, 8, L, 0, Event::kTransportStart, 0, 8, L},
      {"stop without the lock", 1, 8, 0, 1, Event::kStop, 0, 8, 0},
      {"stop with the lock", 1, 8, L, 1, Event::kStop, 1, 8, L},
      {"after the stop, marked and locked", 0, 1, L | R, 0, Event::kAfterStop, 1, 1, L},
      {"after the stop, marked without the lock", 0, 1, R, 0, Event::kAfterStop, 0, 1, 0},
      {"after the stop, not marked", 0, 1, L, 0, Event::kAfterStop, 0, 1, L},
      {"still playing: the mark waits", 0, 1, L | R, 1, Event::kAfterStop, 0, 1, L | R},
      {"popup: internal", 8, 8, L, 0, Event::kPopupInternal, 0, 8, L},
      {"popup: time code", 1, 8, L, 0, Event::kPopupTimeCode, 8, 8, L},
      {"popup: clock", 0, 8, 0, 0, Event::kPopupClock, 1, 8, 0},
      {"sync button from remembered time code", 8, 8, 0, 0, Event::kSyncButton, 0, 0, L},
      {"sync button from nothing remembered", 0, 0, 0, 0, Event::kSyncButton, 1, 1, L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.mode, c.remembered, c.flags, c.playing);
    switch (c.event) {
      // Despite its name, this call leaves external sync: it switches to internal and remembers
      // the mode it left.
      case Event::kTransportStart: RestoreSyncMode(); break;
      case Event::kStop: DropExternalSync(); break;
      case Event::kAfterStop: RestoreSyncAfterStop(); break;
      case Event::kPopupInternal: SyncPopupChoice(0); break;
      // The popup's choices are positions, not modes: 1 stands for mode 8 and 2 for mode 1.
      case Event::kPopupTimeCode: SyncPopupChoice(1); break;
      case Event::kPopupClock: SyncPopupChoice(2); break;
      // In both rows the button moves one step on, from time code to internal or from internal to
      // clock, and it sets the remembered mode and the lock as well.
      case Event::kSyncButton: SyncButton(); break;
    }
    EXPECT_EQ(header().SyncMode(), c.modeAfter);
    EXPECT_EQ(header().ExternalSyncMode(), c.rememberedAfter);
    EXPECT_EQ(header().TransportFlags(), c.flagsAfter);
  }
}

TEST_F(ExternalSyncTest, SettingAModeStartsTheFollowersAfresh) {
  FeedCycle(0, 0, 10, 0, 1, 10'000);
  // The follower must really be locked here, or finding it searching afterwards would prove
  // nothing.
  ASSERT_EQ(MtcState(), kMtcLocked);
  // Puts in a value that SetSyncMode has to replace, so that the last check shows a real reset.
  SetQuarterFrameAdvance(0);
  SetSyncMode(1);
  EXPECT_EQ(header().SyncMode(), 1);
  EXPECT_EQ(MtcState(), kMtcSearching);
  EXPECT_EQ(QuarterFrameAdvance(), kQuarterFrameStep);
}

TEST_F(ExternalSyncTest, PlayInAClockSyncedSongRunsInternallyAndStopReturnsOnlyWithTheLock) {
  for (uint8_t flags : {uint8_t{0}, kSyncLockBit}) {
    SCOPED_TRACE(int{flags});
    ResetSyncEntryCalls();
    // The lock bit is left out at first because a locked song would refuse the switch from
    // internal to clock sync. The flags under test are set only after the switch has happened.
    Set(0, 8, flags & ~kSyncLockBit, 0);
    Feed({0xF2, 0, 0});  // the master's song position takes clock sync
    ASSERT_EQ(header().SyncMode(), 1);
    header().SetTransportFlags(flags);
    SetTransportClickCount(1);
    PlayButton();
    EXPECT_EQ(header().Playing(), 1);
    EXPECT_EQ(header().SyncMode(), 0) << "Play runs on the song's own clock";
    EXPECT_EQ(header().ExternalSyncMode(), 1) << "clock sync is remembered";
    Feed({0xF8, 0xF8});
    EXPECT_EQ(SyncEntryCalls().clockSteps, 0) << "clocks are not followed while playing internally";
    StopButton();
    EXPECT_EQ(header().Playing(), 0);
    RestoreSyncAfterStop();  // the notice pass after the stop
    // With the lock, Play set the restore mark and the call above brings clock sync back. Without
    // it no mark was set and the song stays internal.
    EXPECT_EQ(header().SyncMode(), flags ? 1 : 0);
    EXPECT_EQ(header().TransportFlags() & kSyncRestoreAfterStopBit, 0);
    ResetEngineCommands();
  }
}

TEST_F(ExternalSyncTest, TheSyncPopupChecksTheModeAndHintsAtAutoSync) {
  std::vector<std::string> texts;
  for (const SyncPopupEntry& e : SyncPopupEntries()) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Internal Sync", "SMPTE Sync (MTC)", "MIDI Clock Sync", "-",
                                             "Open Tempo List..."}));
  struct Case {
    uint8_t mode;
    uint32_t code;
    int32_t checked;
  };
  // The low byte of the code is a mode, and the 0x200 part asks whether that mode is checked.
  // 0x108 answers 1 while mode 1 is active, so it is not that question.
  const Case queries[] = {{8, 0x208, 1}, {8, 0x201, 0}, {0, 0x200, 1}, {1, 0x201, 1}, {1, 0x200, 0}, {1, 0x108, 1}};
  for (const Case& q : queries) {
    Set(q.mode, 8, 0, 0);
    EXPECT_EQ(SyncMenuItem(q.code), q.checked) << std::hex << q.code;
    EXPECT_EQ(header().SyncMode(), q.mode) << "a query changes nothing";
  }
  EXPECT_TRUE(alerts().empty());
  Set(0, 8, 0, 0);
  // A code without a high part carries out the choice instead of asking about it.
  SyncMenuItem(8);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], kAutoSyncHint);
  Set(0, 8, kSyncLockBit, 0);
  SyncMenuItem(8);
  SyncMenuItem(1);
  EXPECT_EQ(alerts().size(), 1u) << "with the lock, and for other modes, no hint";
  // The lock does not stop a choice made in the menu, whereas TakeSyncMode refuses such a change.
  EXPECT_EQ(header().SyncMode(), 1);
}

TEST_F(ExternalSyncTest, TransportMessagesGoOutUnlessSwitchedOffOrFollowingClock) {
  struct Case {
    uint8_t mode;
    uint8_t flags;
    bool sends;
  };
  // Time code sync does not silence the output: mode 8 still sends, and only clock sync or the
  // switch-off bit stops it.
  const Case cases[] = {{0, 0, true}, {8, 0, true}, {1, 0, false}, {0, kSyncNoTransportOutBit, false}};
  for (const Case& c : cases) {
    Set(c.mode, 8, c.flags, 0);
    EXPECT_EQ(SendsSyncMessages(song), c.sends) << int{c.mode} << " " << int{c.flags};
  }
}

}  // namespace
}  // namespace orvandel
