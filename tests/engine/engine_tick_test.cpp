// The tick against the song edit lock: commands wait for the lock to end,
// a locate only turns valid nodes into a rebuild, and the song side walks
// the callback nodes while the tick runs on another thread.  A rebuild of
// the playing song hands its play start to a top song that asks for it and
// references the clock anew for a top song that was located.
#include "engine/engine_tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/play_nodes.h"
#include "song/position_take_over.h"
#include "song/song_block.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::Length;
using testing::Note;

class EngineTickTest : public testing::PlaybackFixture {};

TEST_F(EngineTickTest, CommandsWaitWhileTheSongIsLocked) {
  ASSERT_EQ(PostEngineCommand(5), 0);
  dirty();
  ASSERT_EQ(ReadBusyByte(song), 255);
  uint32_t refused = EngineTicksRefused();
  ClockTimerTick();
  ClockTimerTick();
  EXPECT_EQ(EngineTicksRefused() - refused, 2u);
  EXPECT_TRUE(Log(1).empty());
  EXPECT_GT(EngineCommandsPending(), 0) << "the command waits in its queue";
  EndSongEdit();
  ClockTimerTick();
  EXPECT_EQ(Log(1).size(), 8u * 16u) << "the reset messages went out once the lock ended";
  EXPECT_EQ(EngineCommandsPending(), 0);
}

TEST_F(EngineTickTest, LocateTurnsValidNodesIntoARebuildAndNeverTouchesALock) {
  struct Case {
    uint8_t before, after;
  };
  const Case cases[] = {{1, 0}, {0, 0}, {255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.before));
    WriteBusyByte(song, c.before);
    SongHeaderRef(song).SetEngineFlags(0);
    SetSongPositionPending(false);
    EngineLocate(song, 0xA50080);
    EXPECT_EQ(ReadBusyByte(song), c.after);
    SongHeaderRef h(song);
    EXPECT_EQ(h.Position(), 0xA50000);
    EXPECT_EQ(h.TransportPosition(), 0xA50000);
    EXPECT_EQ(LocateTarget(), 0xA50000);
    EXPECT_EQ(h.EngineFlags() & 0x01, 0x01);
    EXPECT_TRUE(SongPositionPending());
  }
  WriteBusyByte(song, 1);
}

TEST_F(EngineTickTest, ALocateDuringPlaybackPlaysFromTheNewPosition) {
  Instrument(64, 0, 1);
  Place({Note(kBar1, 60, 100), Length(kQuarter / 4), Note(kBar1 + 2 * kBar, 62, 100), Length(kQuarter / 4)},
        4 * kBar, 1, kBar1, 64);
  Play();
  Run(100'000);
  EngineLocate(song, kBar1 + 2 * kBar);
  int64_t located = host::ClockMicros() - start;
  Run(100'000);
  std::vector<testing::PortMessage> log = Log(1);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].bytes, (std::vector<uint8_t>{0x90, 62, 100}));
  EXPECT_LE(log[2].micros - located, 7000) << "at the next tick (the chain ticks at least every 7 ms)";
}

TEST_F(EngineTickTest, TheSongSideWalksCallbackNodesWhileTheTickRunsElsewhere) {
  Instrument(64, 0, 1);
  std::vector<testing::Cell> cells;
  for (int k = 0; k < 8; ++k) {
    cells.push_back(Note(kBar1, 40 + k, 100));
    cells.push_back(Length(8 * kBar));
  }
  Place(cells, 16 * kBar, 1, kBar1, 64);
  EngineLocate(song, kBar1);
  SongHeaderRef(song).SetPlaying(1);
  std::atomic<bool> done{false};
  std::thread timer([&] {
    while (!done.load()) ClockTimerTick();
  });
  int seen = 0;
  for (int round = 0; round < 100; ++round) {
    // Each round waits for the tick to rebuild after the last edit.
    for (int spin = 0; ReadBusyByte(song) != 1 && spin < 10'000'000; ++spin) std::this_thread::yield();
    ASSERT_EQ(ReadBusyByte(song), 1) << round;
    dirty();
    int n = 0;
    EXPECT_TRUE(WalkActiveCallbackNodes([&](CallbackNodeView& v) { n += v.scheduleFlags == kNoteOffFlags ? 1 : 0; }));
    EXPECT_EQ(n, 8) << round;
    seen = std::max(seen, n);
    EndSongEdit();
  }
  done.store(true);
  timer.join();
  EXPECT_EQ(Log(1).size(), 8u) << "the notes played once, through every rebuild";
  EXPECT_EQ(seen, 8) << "every pending note-off is seen";
}

// The playing song plays; a second song is the top song.
class TopSongRebuildTest : public EngineTickTest {
 protected:
  static constexpr int32_t kPlayStart = 0xA50000;
  static constexpr int32_t kPlayingPosition = 0xB40000;
  static constexpr int32_t kTopPosition = 0xC30000;
  static constexpr int32_t kMarkPosition = -12345;

  void SetUp() override {
    EngineTickTest::SetUp();
    top = MakeSongBlock(kBigBlock);
    {
      CurrentSongScope scope(top);
      InitNewSongInBlock();
    }
    ASSERT_TRUE(IsSong(top));
    ASSERT_EQ(SongHeaderRef(top).SyncMode(), 0) << "internal sync: a reference request acts";
    SetActiveSong(top);
  }
  void TearDown() override {
    SetActiveSong(song);
    EngineTickTest::TearDown();
  }
  // The playing song stands where it played up to; a marked reference
  // shows whether the rebuild took a new one.
  void RebuildPlaying() {
    SongHeaderRef h(song);
    h.SetTransportPosition(kPlayStart);
    h.SetPosition(kPlayingPosition);
    h.SetEngineFlags(0);
    SetCurrentClockReference(ClockReference{{}, 0, kMarkPosition});
    WriteBusyByte(song, 0);
    // As the tick does: inside the song while it rebuilds.
    ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kRebuild);
    RebuildPlayNodes(song);
    LeaveSongAfterTick(song);
    ASSERT_EQ(ReadBusyByte(song), 1);
  }

  SongPtr top = 0;
};

TEST_F(TopSongRebuildTest, TheTopSongTakesOverThePlayStartWhenAskedAndIsReferencedWhenLocated) {
  struct Case {
    bool asks, located;
    int32_t position;   // the top song's position afterwards
    int32_t reference;  // the clock reference's position afterwards
  };
  const Case cases[] = {
      {false, false, kTopPosition, kMarkPosition},
      {true, false, kPlayStart, kMarkPosition},
      {false, true, kTopPosition, kTopPosition},
      {true, true, kPlayStart, kPlayStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "asks " << c.asks << " located " << c.located);
    SongHeaderRef t(top);
    t.SetPosition(kTopPosition);
    t.SetActiveState(0);
    if (c.asks) RequestPositionTakeOver(top);
    EXPECT_EQ(PositionTakeOverRequested(top), c.asks);
    t.SetEngineFlags(c.located ? 0x01 : 0x00);
    RebuildPlaying();
    EXPECT_EQ(t.Position(), c.position);
    EXPECT_FALSE(PositionTakeOverRequested(top)) << "the request is answered";
    EXPECT_EQ(CurrentClockReference().position, c.reference);
    EXPECT_EQ(SongHeaderRef(song).Position(), kPlayingPosition) << "the playing song keeps its own";
    EXPECT_EQ(t.EngineFlags(), c.located ? 0x01 : 0x00) << "only the playing song's flags are cleared";
  }
}

TEST_F(TopSongRebuildTest, ARequestIsAnsweredOnceAndSharesTheActivationByte) {
  RequestPositionTakeOver(top);
  EXPECT_EQ(SongHeaderRef(top).ActiveState(), 1) << "the same byte the activation sets";
  RebuildPlaying();
  ASSERT_EQ(SongHeaderRef(top).Position(), kPlayStart);
  SongHeaderRef(top).SetPosition(kTopPosition);
  RebuildPlaying();
  EXPECT_EQ(SongHeaderRef(top).Position(), kTopPosition) << "a second rebuild without a request leaves it";
  // Normally the top song is the playing one: it gets its own play start.
  SetActiveSong(song);
  RequestPositionTakeOver(song);
  RebuildPlaying();
  EXPECT_EQ(SongHeaderRef(song).Position(), kPlayStart);
  EXPECT_FALSE(PositionTakeOverRequested(song));
}

}  // namespace
}  // namespace orvandel
