// The input ring: a full ring drops the newest event and reports it, the
// user-interface reader resumes at the oldest entry when writers passed
// it, the two readers read independently, and the drain hands each entry
// to the Sequencer Input or through the Physical Input's cables.
#include "engine/input_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "song/sequences.h"
#include "tests/engine/input_test_support.h"

namespace orvandel {
namespace {

using testing::RingCell;
using testing::InputRoutingCall;
using testing::RoutingLog;
using Kind = InputRoutingCall::Kind;

class InputRingTest : public testing::InputFixture {
 protected:
  // Entry n of a numbered run: a controller whose data word counts.
  static InputEntry Numbered(int n) {
    return InputEntry{0xB0, static_cast<uint16_t>(n & 0x7F7F), 1, 0};
  }
};

TEST_F(InputRingTest, AFullRingDropsTheNewestEventAndRaisesTheFlag) {
  for (int n = 0; n < kInputRingEntries; ++n) ASSERT_TRUE(WriteInputEntry(Numbered(n))) << n;
  EXPECT_FALSE(InputRingOverflowPending());
  EXPECT_FALSE(WriteInputEntry(Numbered(9999)));
  Feed({0x90, 0x3C, 0x64});
  EXPECT_EQ(DroppedInputEntries(), 2);
  EXPECT_TRUE(TakeInputRingOverflow());
  EXPECT_FALSE(TakeInputRingOverflow()) << "taking the flag clears it";
  // Nothing unread was overwritten.
  std::vector<RingCell> cells = PopAll();
  ASSERT_EQ(cells.size(), static_cast<size_t>(kInputRingEntries));
  for (int n = 0; n < kInputRingEntries; ++n) EXPECT_EQ(cells[static_cast<size_t>(n)].data, n & 0x7F7F) << n;
  // The user-interface reader holds no writer back; the engine reader
  // makes room.
  EXPECT_FALSE(WriteInputEntry(Numbered(1)));
  SetPlayingSong(0);
  DrainInputRing();
  EXPECT_FALSE(InputRingHasEntries());
  EXPECT_TRUE(WriteInputEntry(Numbered(1)));
}

TEST_F(InputRingTest, ARunOfEntriesIsWrittenWholeOrNotAtAll) {
  std::vector<InputEntry> run(10, Numbered(3));
  for (int n = 0; n < kInputRingEntries - 9; ++n) ASSERT_TRUE(WriteInputEntry(Numbered(n)));
  EXPECT_FALSE(WriteInputEntries(run.data(), 10));
  EXPECT_EQ(DroppedInputEntries(), 10);
  EXPECT_TRUE(WriteInputEntries(run.data(), 9));
}

TEST_F(InputRingTest, APassedReaderResumesAtTheOldestEntry) {
  SetPlayingSong(0);  // the drain reads and drops
  for (int n = 0; n < kInputRingEntries; ++n) WriteInputEntry(Numbered(n));
  DrainInputRing();
  for (int n = kInputRingEntries; n < 2 * kInputRingEntries; ++n) WriteInputEntry(Numbered(n));
  EXPECT_EQ(InputReaderResumes(), 0);
  host::Addr32 e = PopRecordEvent(0);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(host::Load16(e, 4), kInputRingEntries & 0x7F7F) << "the oldest entry still held";
  EXPECT_EQ(InputReaderResumes(), 1);
  EXPECT_EQ(PopRecordEvent(0), e) << "mode 0 does not consume";
  EXPECT_EQ(host::Load16(e, 4), kInputRingEntries & 0x7F7F);
  EXPECT_EQ(PopAll().size(), static_cast<size_t>(kInputRingEntries));
}

TEST_F(InputRingTest, PopModesAndTheReadersAreIndependent) {
  Ptr32 slot = AllocEnvironmentObject(0, -1, 64, 0);
  ASSERT_NE(slot, 0u);
  SongHeaderRef(song).SetRecordInputObject(host::Load32(slot));
  SetRecordObjectNumber(64);
  SetRoutingBudget(3);
  Feed(0, {0xF5, 4, 0x90, 0x3C, 0x64, 0x3D, 0x64, 0x3E, 0x64});
  host::Addr32 e = PopRecordEvent(0);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(host::Load16(e, 4), 0x3C64);
  EXPECT_EQ(host::Load32(e, 6), kInputEndWord) << "the copy ends with an end cell";
  EXPECT_EQ(PoppedEventPort(), 4);
  EXPECT_EQ(host::Load16(PopRecordEvent(1), 4), 0x3C64);
  EXPECT_EQ(host::Load16(PopRecordEvent(2), 4), 0x3D64);
  EXPECT_EQ(PopRecordEvent(kPopAllInput), 0u);
  EXPECT_EQ(PopRecordEvent(1), 0u) << "4711 consumed the rest";
  EXPECT_TRUE(InputRingHasEntries()) << "the engine reader has read nothing yet";
  DrainInputRing();
  // Each entry is echoed to the record instrument with the budget renewed
  // for it: every delivery finds the full budget less its own step, and a
  // budget left low before the drain stops none of them.
  std::vector<InputRoutingCall> plays = RoutingLog::Of(Kind::kPlay);
  ASSERT_EQ(plays.size(), 3u) << "every entry renews the budget";
  for (const InputRoutingCall& c : plays) EXPECT_EQ(c.budget, kRoutingBudget - 1) << std::hex << c.data;
}

// Two ports on the same cable give entries of the same port byte; the
// user-interface reader tells them apart by the input each came from, the
// SysEx cells of interleaved messages among them.
TEST_F(InputRingTest, TheUserInterfaceReaderTellsTheInputOfEachEntry) {
  const std::vector<int> a = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
  const std::vector<int> b = {0xF0, 9, 9, 9, 9, 9, 9, 9, 9, 0xF7};
  for (size_t i = 0; i < a.size(); ++i) {
    MidiInPortByte(0, static_cast<uint8_t>(a[i]));
    MidiInPortByte(1, static_cast<uint8_t>(b[i]));
  }
  std::vector<std::pair<uint16_t, uint8_t>> got;  // data, source
  while (host::Addr32 e = PopRecordEvent(1)) {
    EXPECT_EQ(PoppedEventPort(), 1) << "the same cable";
    got.push_back({static_cast<uint16_t>(host::Load16(e, 4)), PoppedEventSource()});
  }
  EXPECT_EQ(got, (std::vector<std::pair<uint16_t, uint8_t>>{
                     {0x0102, 0}, {0x0807, 0}, {0x0909, 1}, {0x0909, 1}, {0x8080, 0}, {0x8080, 1}}));
}

TEST_F(InputRingTest, TheDrainWaitsWhileTheSongIsLocked) {
  Feed({0x90, 0x3C, 0x64});
  dirty();
  DrainInputRing();
  EXPECT_TRUE(InputRingHasEntries());
  EndSongEditQuiet();
  DrainInputRing();
  EXPECT_FALSE(InputRingHasEntries());
}

TEST_F(InputRingTest, WithAPhysicalInputTheDrainFollowsItsCables) {
  Ptr32 seqIn = AllocEnvironmentObject(14, -1, 20, 0);
  ASSERT_NE(seqIn, 0u);
  Ptr32 slot = AllocEnvironmentObject(13, 20, 24, 0);
  ASSERT_NE(slot, 0u);
  host::Addr32 physical = host::Load32(slot);
  host::Addr32 sequencerInput = host::Load32(SongListSlot(song, kEnvObjectList, 20));
  Feed({0x90, 0x3C, 0x64});                                // port byte 1: the first cable only
  WriteInputEntry(InputEntry{0x980090, 0x3D64, 0, kPhysicalInputSource});  // port byte 0: every cable
  DrainInputRing();
  // Both reach the Sequencer Input object through the Physical Input's
  // cable, each as a copy with its end cell, with a renewed budget.
  std::vector<InputRoutingCall> routes = RoutingLog::Of(Kind::kRoute);
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].object, sequencerInput);
  EXPECT_EQ(routes[0].data, 0x3C64);
  EXPECT_EQ(routes[0].nextWord, kInputEndWord);
  EXPECT_EQ(routes[1].object, sequencerInput);
  EXPECT_EQ(routes[1].data, 0x3D64);
  EXPECT_EQ(routes[1].nextWord, kInputEndWord);
  EXPECT_EQ(routes[0].budget, routes[1].budget);
  EXPECT_NE(physical, sequencerInput);
}

TEST_F(InputRingTest, ThePhysicalInputHandlerWritesOnlyOutsideTheDrain) {
  host::Addr32 event = InputScratch(InputScratchBuffer::kThru);
  EventCellRef(event).Set(0xA000B3, 0x0740);
  PhysicalInputHandler(event, 0);
  std::vector<RingCell> cells = PopAll();
  EXPECT_EQ(cells, (std::vector<RingCell>{{0xA000B3, 0x0740, 0}}));
  // Delivered by the drain to a Sequencer Input that routes it back to the
  // Physical Input: nothing is written again.
  static host::Addr32 back = 0;
  back = event;
  RoutingLog::AfterCall().store([](const InputRoutingCall& c) {
    if (c.kind == Kind::kPlay) PhysicalInputHandler(back, 0);
  });
  Ptr32 slot = AllocEnvironmentObject(0, -1, 64, 0);
  SongHeaderRef(song).SetRecordInputObject(host::Load32(slot));
  SetRecordObjectNumber(64);
  DrainInputRing();
  EXPECT_EQ(RoutingLog::Of(Kind::kPlay).size(), 1u);
  EXPECT_FALSE(InputRingHasEntries());
}

// Cross-thread: the input callback and the timer thread write, the timer
// thread drains inside the song, the user interface pops and locks the
// song.  Every entry reaches the engine once, or is counted as dropped,
// and no reader sees an entry half-written.
std::atomic<int> plays{0};
void CountPlays(const InputRoutingCall& c) {
  if (c.kind == Kind::kPlay && (c.data >> 8) != (c.data & 0xFF)) plays.fetch_add(1000000);
  if (c.kind == Kind::kPlay) plays.fetch_add(1);
}

TEST_F(InputRingTest, WritersAndReadersOnThreeThreads) {
  Ptr32 slot = AllocEnvironmentObject(0, -1, 64, 0);
  SongHeaderRef(song).SetRecordInputObject(host::Load32(slot));
  SetRecordObjectNumber(64);
  plays = 0;
  RoutingLog::AfterCall().store(CountPlays);
  constexpr int kNotes = 20000;
  constexpr int kRouted = 5000;
  std::atomic<bool> writersDone{false};
  std::thread input([] {
    for (int n = 0; n < kNotes; ++n) {
      int k = 1 + n % 120;
      MidiInPortByte(n % 3, 0x90);
      MidiInPortByte(n % 3, static_cast<uint8_t>(k));
      MidiInPortByte(n % 3, static_cast<uint8_t>(k));
    }
  });
  std::thread timer([this, &writersDone] {
    host::Addr32 event = host::SpaceAlloc(12, true);
    int routed = 0;
    for (;;) {
      bool done = writersDone.load();
      if (routed < kRouted) {
        int k = 1 + routed % 100;  // no channel mode message
        EventCellRef(event).Set(0xB1, static_cast<uint16_t>(k << 8 | k));
        PhysicalInputHandler(event, 0);
        ++routed;
      }
      if (TryEnterSongForTick(song) != TickEntry::kRefused) {
        DrainInputRing();
        LeaveSongAfterTick(song);
      }
      if (done && routed == kRouted && !InputRingHasEntries()) break;
      std::this_thread::yield();
    }
    host::SpaceFree(event);
  });
  int torn = 0;
  for (int n = 0; n < 200; ++n) {
    while (host::Addr32 e = PopRecordEvent(1)) {
      uint16_t data = host::Load16(e, 4);
      if ((data >> 8) != (data & 0xFF)) ++torn;
    }
    if (n % 20 == 0) {
      dirty();
      EndSongEditQuiet();
    }
    std::this_thread::yield();
  }
  input.join();
  writersDone = true;
  timer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(plays.load() + DroppedInputEntries(), kNotes + kRouted);
}

}  // namespace
}  // namespace orvandel
