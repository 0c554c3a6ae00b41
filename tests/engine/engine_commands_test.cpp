// The engine command list in virtual time: publication and running, the
// waits and losses with the timer stopped, re-entry, the off-thread queue,
// event previews, and posts from three threads at once.
#include "engine/engine_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_tick.h"
#include "engine/midi_timer.h"
#include "host/kernel/clock.h"
#include "host/mem/global_heap.h"
#include "host/mm/mm_timer.h"
#include "song/environment_objects.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Compared as a whole string, so a change to the alert's wording has to be made here as well.
const std::string kTimerLostAlert =
    "[3][Timer or Midi-Output inactive!|Check other applications|using Timer or Midi|or run Setup again.][EXIT]";

// What the reader ran, with the event cell the pointer named at that time.
struct Ran {
  EngineCommand command;
  // The cell's contents are copied while the entry runs, because the pointer alone would show
  // whatever the buffer holds later. They stay zero for entries that are not read as events.
  uint32_t word = 0;
  uint16_t data = 0;
  uint32_t second = 0;
};

// Guards ran, which the reader may fill from another thread while a test looks at it.
std::mutex ranMutex;
std::vector<Ran> ran;
void (*duringRun)(const EngineCommand&) = nullptr;

// Runs inside RunEngineCommands for each entry. Only codes 6 and 12 are read as event cells, and
// only with a pointer of at least 0x10000. The word of the following cell is kept too, since it
// tells whether a length cell or the end comes after the event.
void Observe(const EngineCommand& c) {
  Ran r{c};
  if (c.pointer >= 0x10000 && (c.code == 6 || c.code == 12)) {
    r.word = EventCellRef(c.pointer).Word();
    r.data = EventCellRef(c.pointer).Data();
    r.second = EventCellRef(c.pointer).Next(1).Word();
  }
  {
    std::lock_guard lock(ranMutex);
    ran.push_back(r);
  }
  // Called after the lock is released: the mutex is not recursive, so a hook that looked at the
  // recorded entries would otherwise block itself.
  if (duringRun) duringRun(c);
}

// Answers a copy taken under the lock, so a test can go through it while more entries are
// recorded.
std::vector<Ran> Ran_() {
  std::lock_guard lock(ranMutex);
  return ran;
}

// The tests use the command list in two ways. Without the MIDI timer a test calls
// RunEngineCommands itself and can inspect a waiting list; with StartMidiTimer, advancing the
// virtual clock runs the ticks.
class EngineCommandsTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    host::UseVirtualClock(1'000'000);
    host::ResetMultimediaTimer();
    ResetEngineCommands();
    ResetEngineClock();
    {
      std::lock_guard lock(ranMutex);
      ran.clear();
    }
    duringRun = nullptr;
    SetEngineCommandObserver(&Observe);
    SetPlayingSong(song);
  }
  void TearDown() override {
    // The timer stops first, so that no tick runs while the observer and the list are being taken
    // down.
    StopMidiTimer();
    SetEngineCommandObserver(nullptr);
    duringRun = nullptr;
    SetObjectBoxSending(false);
    ResetEngineCommands();
    host::ResetMultimediaTimer();
    host::UseRealClock();
    SongFixture::TearDown();
  }
  // Posts until the list is full (timer stopped); answers how many fit.
  int Fill(int code) {
    int n = 0;
    // The 2 bytes are the end code that follows the last entry. Six 12-byte entries need 74 bytes
    // with it; a seventh would need 86 and no longer fits.
    while (EngineCommandsPending() + EngineCommandSize(code) + 2 <= kEngineCommandListBytes) {
      // The values count up from 100, so a test can later recognise these entries and their order.
      EXPECT_EQ(PostEngineCommandArgs(code, 0, 100 + n, 0), 0);
      ++n;
    }
    return n;
  }
  // A wait inside the post advances the virtual clock, so the difference is exactly the time
  // waited.
  int64_t Timed(int16_t* result, int code) {
    int64_t start = host::ClockMicros();
    *result = PostEngineCommand(code);
    return host::ClockMicros() - start;
  }
};

TEST_F(EngineCommandsTest, EntrySizes) {
  // The sign of a code only chooses the way it is posted, so it must not change the entry's size.
  for (int code = -20; code <= 20; ++code) {
    int c = code < 0 ? -code : code;
    EXPECT_EQ(EngineCommandSize(code), c == 6 || c == 12 || c == 18 || c == 19 ? 20 : 12) << code;
  }
}

TEST_F(EngineCommandsTest, TheTickRunsThePublishedEntriesInOrderAndEmptiesTheList) {
  ASSERT_EQ(PostEngineCommandArgs(13, 0x12345, 8, 0), 0);
  ASSERT_EQ(PostEngineRecord(6, 0x23456, 64, 77, 88), 0);
  ASSERT_EQ(PostEngineCommandPtr(19, 0x34567), 0);
  // The count is in bytes and leaves out the end code.
  EXPECT_EQ(EngineCommandsPending(), 12 + 20 + 20);
  EXPECT_TRUE(Ran_().empty()) << "nothing runs before the tick";
  RunEngineCommands();
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].command, (EngineCommand{13, 12, 0x12345, 8, 0, 0}));
  EXPECT_EQ(r[1].command, (EngineCommand{6, 20, 0x23456, 64, 77, 88}));
  EXPECT_EQ(r[2].command, (EngineCommand{19, 20, 0x34567, 0, 0, 0}));
  EXPECT_EQ(EngineCommandsPending(), 0);
  RunEngineCommands();
  EXPECT_EQ(Ran_().size(), 3u) << "each entry runs once";
}

// The answer 0 is the same as for a stored entry, so it does not prove that anything was posted.
TEST_F(EngineCommandsTest, WithoutAPlayingSongNothingIsPosted) {
  SetPlayingSong(0);
  EXPECT_EQ(PostEngineCommand(5), 0);
  EXPECT_EQ(PostEngineCommand(-5), 0);
  EXPECT_EQ(EngineCommandsPending(), 0);
  EXPECT_EQ(WaitEngineIdle(), 0);
  RunEngineCommands();
  EXPECT_TRUE(Ran_().empty());
}

TEST_F(EngineCommandsTest, CodeZeroAndCodesOutOfRangeAreRefused) {
  // 40000 does not fit in 16 signed bits. Refused codes answer 1 and leave the list untouched.
  for (int code : {0, 40000, -40000}) EXPECT_EQ(PostEngineRecord(code, 0, 0, 0, 0), 1) << code;
  EXPECT_EQ(EngineCommandsPending(), 0);
}

TEST_F(EngineCommandsTest, AnEntryPublishedWhileTheTickRunsSurvivesForTheNextTick) {
  ASSERT_EQ(PostEngineCommandArgs(13, 0, 1, 0), 0);
  ASSERT_EQ(PostEngineCommandArgs(13, 0, 2, 0), 0);
  // The first entry posts a third while the run is under way. The run covers the 24 bytes it found
  // at its start, and the new 12 bytes must move to the front of the list without being lost or
  // run early.
  duringRun = [](const EngineCommand& c) {
    if (c.value1 == 1) {
      EXPECT_EQ(PostEngineCommandArgs(13, 0, 3, 0), 0);
    }
  };
  RunEngineCommands();
  duringRun = nullptr;
  ASSERT_EQ(Ran_().size(), 2u) << "only what was published when the run began";
  EXPECT_EQ(EngineCommandsPending(), 12);
  RunEngineCommands();
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].command.value1, 3);
  EXPECT_EQ(EngineCommandsPending(), 0);
}

// The loss count decides what a time-out does. The first waits 11 seconds and does nothing more,
// the second and third wait one second, show the alert and restart the timer, and from the fourth
// on the timer is restarted without the alert.
TEST_F(EngineCommandsTest, WithTheTimerStoppedTheFirstPostWaits11SecondsLaterOnesOne) {
  EXPECT_EQ(Fill(13), 6) << "six 12-byte entries and the end code";
  int16_t r = 0;
  EXPECT_EQ(Timed(&r, 13), 11'000'000);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(EngineTimerLostCount(), 1);
  EXPECT_TRUE(alerts().empty()) << "the first loss is silent";
  EXPECT_FALSE(MidiTimerRunning()) << "and changes nothing";

  EXPECT_EQ(Timed(&r, 13), 1'000'000);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{kTimerLostAlert});
  EXPECT_TRUE(MidiTimerRunning()) << "the second loss restarts the timer";

  // The restarted timer would empty the list and end the next wait early. No virtual time passes
  // between the restart and this stop, so no tick has run and the list is still full.
  StopMidiTimer();
  EXPECT_EQ(Timed(&r, 13), 1'000'000);
  EXPECT_EQ(alerts().size(), 2u);
  StopMidiTimer();
  EXPECT_EQ(Timed(&r, 13), 1'000'000);
  EXPECT_EQ(alerts().size(), 2u) << "from the fourth loss on without the alert";
  EXPECT_TRUE(MidiTimerRunning());
  EXPECT_EQ(EngineTimerLostCount(), 4);

  // With the timer running the tick makes room within a few milliseconds.
  EXPECT_LE(Timed(&r, 13), 8'000);
  EXPECT_EQ(r, 0);
  host::AdvanceVirtualClock(20'000);
  // The four posts that timed out left no entry behind.
  std::vector<Ran> ranNow = Ran_();
  ASSERT_EQ(ranNow.size(), 7u) << "the six that fitted and the last post";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ranNow[static_cast<size_t>(i)].command.value1, 100 + i);
}

TEST_F(EngineCommandsTest, WaitEngineIdle) {
  EXPECT_EQ(WaitEngineIdle(), 0) << "empty";
  ASSERT_EQ(PostEngineCommand(5), 0);
  int64_t start = host::ClockMicros();
  // The first time-out answers 0, just like an idle engine, but takes 750 ms and counts a loss.
  // Later time-outs answer 1 and do not count again. The entry stays in the list until the timer
  // runs it.
  EXPECT_EQ(WaitEngineIdle(), 0) << "the first time-out";
  EXPECT_EQ(host::ClockMicros() - start, 750'000);
  EXPECT_EQ(EngineTimerLostCount(), 1);
  EXPECT_EQ(WaitEngineIdle(), 1) << "later time-outs";
  EXPECT_EQ(EngineTimerLostCount(), 1);
  StartMidiTimer();
  start = host::ClockMicros();
  EXPECT_EQ(WaitEngineIdle(), 0);
  EXPECT_LE(host::ClockMicros() - start, 2'000);
  EXPECT_EQ(Ran_().size(), 1u);
}

// A post made while another post waits for room (the message loop of the
// wait runs the timer and other callbacks).
std::atomic<int> innerResult{-1};

TEST_F(EngineCommandsTest, AReenteredPostIsRefusedAndTheOuterOneWarns) {
  Fill(13);
  // The source falls due 300 ms into the outer post's wait. Its inner post must be refused with 1
  // because the outer one is still in progress. Running the list then frees the room the outer
  // post waits for, and INT64_MAX keeps the source from firing again.
  int source = host::AddClockSource(host::ClockSource{
      [] { return innerResult.load() < 0 ? int64_t{1'300'000} : INT64_MAX; },
      [](int64_t) {
        innerResult = PostEngineCommand(2);
        RunEngineCommands();  // makes room for the outer post
      }});
  innerResult = -1;
  EXPECT_EQ(PostEngineCommandArgs(13, 0, 55, 0), 0);
  host::RemoveClockSource(source);
  EXPECT_EQ(innerResult.load(), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Warning|Reentrant in multitask][EXIT]"});
  // The six entries that filled the list ran inside the wait; only the outer post is left for this
  // run.
  RunEngineCommands();
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r.back().command.value1, 55);
  EXPECT_EQ(PostEngineCommand(2), 0) << "the counter is back at rest";
  EXPECT_EQ(alerts().size(), 1u);
}

// Negative codes go to a queue of their own with a fixed number of slots, so a full list does not
// hold them up. When the queue is full the post answers 1 at once and is counted as dropped. The
// tick runs the queued entries before those in the list.
TEST_F(EngineCommandsTest, NegativeCodesNeverWaitAndAFullQueueDropsAndCounts) {
  Fill(13);
  int64_t start = host::ClockMicros();
  for (int i = 0; i < kOffThreadCommandSlots; ++i) EXPECT_EQ(PostEngineRecord(-5, 0, i, 0, 0), 0);
  EXPECT_EQ(PostEngineRecord(-1, 0, 0, 0, 0), 1) << "the queue is full";
  EXPECT_EQ(DroppedOffThreadCommands(), 1);
  EXPECT_EQ(host::ClockMicros(), start) << "no waiting";
  EXPECT_TRUE(alerts().empty());
  RunEngineCommands();
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), static_cast<size_t>(kOffThreadCommandSlots) + 6);
  for (int i = 0; i < kOffThreadCommandSlots; ++i) {
    EXPECT_EQ(r[static_cast<size_t>(i)].command.code, 5) << "stored positive";
    EXPECT_EQ(r[static_cast<size_t>(i)].command.value1, i);
  }
  EXPECT_EQ(PostEngineRecord(-1, 0, 0, 0, 0), 0) << "room again";
}

TEST_F(EngineCommandsTest, ResetControllersPostsFlushThenResetAndEndsThePreview) {
  EXPECT_EQ(MidiResetCommand(0), 0);
  // Taking the request also clears it, so the second call answers false.
  EXPECT_TRUE(TakeEndPreviewRequest());
  EXPECT_FALSE(TakeEndPreviewRequest());
  RunEngineCommands();
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].command.code, 1);
  EXPECT_EQ(r[1].command.code, 5);
}

TEST_F(EngineCommandsTest, APreviewWhileStoppedSendsTheNoteAndThenItsNoteOff) {
  StartMidiTimer();
  SongHeaderRef(song).SetPosition(0x960000 + 0x1234);
  EXPECT_EQ(SendEventNow(64, 0, 0, 0, 0x91, 60, 100, 0), 0);
  host::AdvanceVirtualClock(20'000);
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 2u);
  for (const Ran& x : r) {
    EXPECT_EQ(x.command.code, 6);
    EXPECT_EQ(x.command.value1, 64);
    EXPECT_EQ(x.command.value2, kInputNodeId);
  }
  // A cell's word holds the position in its upper 24 bits and the status in its low byte, giving
  // 0x961291 here. The data holds the note number above the velocity.
  EXPECT_EQ(r[0].word, (0x961234u & ~0xFFu) | 0x91);
  EXPECT_EQ(r[0].data, 60 << 8 | 100);
  EXPECT_TRUE(IsEndWord(r[0].second));
  EXPECT_EQ(r[1].data, 60 << 8 | 0) << "the note-off";
  // Both entries can wait in the list together, so the note-off needs a buffer of its own; sharing
  // one would turn the note-on into a second note-off.
  EXPECT_NE(r[0].command.pointer, r[1].command.pointer) << "the note-on's buffer is not rewritten";
  EXPECT_EQ(EventCellRef(r[0].command.pointer).Data(), 60 << 8 | 100);
}

TEST_F(EngineCommandsTest, APreviewWhilePlayingIsOneNoteWithAOneTickLength) {
  StartMidiTimer();
  SongHeaderRef(song).SetPlaying(1);
  EXPECT_EQ(SendEventNow(64, 0, 0, 0, 0x90, 62, 90, 0), 0);
  host::AdvanceVirtualClock(20'000);
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].data, 62 << 8 | 90);
  // While the song plays there is no separate note-off entry. A length cell of 256 units, one
  // tick, follows the note instead.
  EXPECT_TRUE(IsContinuationWord(r[0].second));
  EXPECT_EQ(NoteLengthOfCell(r[0].second), 256);
}

TEST_F(EngineCommandsTest, PreviewCasesWithoutAnEvent) {
  struct Case {
    const char* what;
    int32_t status, data1, velocity, length;
    // Zero means that nothing is posted although the call still answers 0; firstData is not
    // checked then.
    size_t posts;
    uint16_t firstData;
  };
  const Case cases[] = {
      {"a note with its own length: the caller ends it", 0x90, 60, 100, 500, 1, 60 << 8 | 100},
      {"a controller, velocity masked to 7 bits", 0xB0, 7, 200, 0, 1, 7 << 8 | (200 & 0x7F)},
      {"a system message, velocity limited to 255", 0xF8, 0, 300, 0, 1, 255},
      {"a negative velocity becomes 0", 0xB0, 10, -5, 0, 1, 10 << 8},
      {"a note-off is one post", 0x80, 60, 64, 0, 1, 60 << 8 | 64},
      {"an internal status below 0x50 is not sent", 0x40, 1, 1, 0, 0, 0},
  };
  StartMidiTimer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(ranMutex);
      ran.clear();
    }
    EXPECT_EQ(SendEventNow(68, 0, 0, 0, c.status, c.data1, c.velocity, c.length), 0);
    host::AdvanceVirtualClock(20'000);
    std::vector<Ran> r = Ran_();
    ASSERT_EQ(r.size(), c.posts);
    if (c.posts) {
      EXPECT_EQ(r[0].data, c.firstData);
      EXPECT_EQ(r[0].word & 0xFF, static_cast<uint32_t>(c.status));
    }
  }
}

TEST_F(EngineCommandsTest, TheObjectBoxSendsWithCode12AndTheQueryBitOnlyAnswers) {
  // With bit 0x8000 set, the call only tells which code a send would use: 6 normally, 12 while the
  // object box sends.
  EXPECT_EQ(SendEventNow(0x8000 | 64, 0, 0, 0, 0x90, 60, 100, 0), 6);
  SetObjectBoxSending(true);
  EXPECT_EQ(SendEventNow(0x8000 | 64, 0, 0, 0, 0x90, 60, 100, 0), 12);
  EXPECT_EQ(EngineCommandsPending(), 0) << "a query posts nothing";
  StartMidiTimer();
  EXPECT_EQ(SendEventNow(64, 0, 0, 0, 0xC0, 5, 0, 0), 0);
  host::AdvanceVirtualClock(20'000);
  ASSERT_EQ(Ran_().size(), 1u);
  EXPECT_EQ(Ran_()[0].command.code, 12);
}

TEST_F(EngineCommandsTest, AnEventIsReadFromItsCellsAndSysExGoesUnchanged) {
  StartMidiTimer();
  // A note with a length cell, and a SysEx event.
  Ptr32 cells = host::GlobalAlloc(host::GPTR, 120);
  ASSERT_NE(cells, 0u);
  EventCellRef note(cells);
  note.Set(0x960000u | 0x92, 64 << 8 | 80);
  note.Next(1).Set(MakeNoteLengthCell(1000, kNoReleaseVelocity), 0);
  // With a cell pointer given, the event comes from the cells and the zero status and data
  // arguments are not used.
  EXPECT_EQ(SendEventNow(72, 0, 0, cells, 0, 0, 0, 0), 0);
  host::AdvanceVirtualClock(20'000);
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 1u) << "the note's own length: the engine ends it";
  EXPECT_EQ(r[0].data, 64 << 8 | 80);
  EXPECT_NE(r[0].command.pointer, cells) << "a copy in the preview buffer";

  EventCellRef sysex(cells + 60);
  sysex.Set(0x960000u | 0xF0, 0x4110);
  // The entry carries the caller's own pointer, so these cells must stay allocated until the tick
  // has run it. The block is freed only after the clock has advanced.
  EXPECT_EQ(SendEventNow(72, 0, 0, cells + 60, 0, 0, 0, 0), 0);
  host::AdvanceVirtualClock(20'000);
  r = Ran_();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].command.pointer, cells + 60) << "posted unchanged";
  host::GlobalFree(cells);
}

TEST_F(EngineCommandsTest, PreviewSpacingStampsEachStoppedPreviewATickLater) {
  StartMidiTimer();
  SongHeaderRef(song).SetPosition(0x960000);
  // The song stands still, so without spacing the three events would share one position. They are
  // stamped 0x960100, 0x960200 and 0x960300 instead.
  SetPreviewSpacing(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendEventNow(64, 0, 0, 0, 0xB0, 1, 2, 0), 0);
  host::AdvanceVirtualClock(20'000);
  std::vector<Ran> r = Ran_();
  ASSERT_EQ(r.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(PositionOfWord(r[static_cast<size_t>(i)].word), 0x960000 + 256 * (i + 1)) << i;
}

// Posts from the user interface, the MIDI input and the timer thread at
// once, in real time: every post runs exactly once and in its order.
TEST_F(EngineCommandsTest, PostsFromThreeThreadsLoseNothing) {
  host::UseRealClock();
  constexpr int kPosts = 3000;
  std::atomic<bool> done{false};
  std::atomic<int> inputPosted{0};
  std::thread input([&] {
    for (int i = 0; i < kPosts; ++i) {
      while (PostEngineRecord(-1, 0, i, 0, 0) != 0) std::this_thread::yield();
      inputPosted.fetch_add(1);
    }
  });
  // This thread takes the place of the engine's timer: it posts its own entries and also runs what
  // all three threads posted. It must go on until the other two are finished, because the main
  // thread's posts wait for room that only this loop makes.
  std::thread timer([&] {
    int next = 0;
    while (!done.load() || EngineCommandsPending() != 0 || next < kPosts) {
      if (next < kPosts && PostEngineRecord(-5, 0, next, 0, 0) == 0) ++next;
      RunEngineCommands();
    }
    // One last run for entries that came in after the loop's last run but before done was set.
    RunEngineCommands();
  });
  int lost = 0;
  for (int i = 0; i < kPosts; ++i) lost += PostEngineCommandArgs(13, 0, i, 0);
  while (inputPosted.load() < kPosts) std::this_thread::yield();
  // Set only when both other posters are finished, so nothing new arrives after the timer thread
  // sees it.
  done.store(true);
  // Both joins come before the first ASSERT, which returns from the test on failure; destroying a
  // thread that is still joinable would end the program.
  input.join();
  timer.join();
  EXPECT_EQ(lost, 0);
  // Sorted by code, which here names the posting thread: 1 is the input, 5 the timer, 13 the main
  // thread. The order is checked within each thread only, since the threads may interleave freely.
  std::vector<int> seen[20];
  for (const Ran& r : Ran_()) {
    ASSERT_LT(r.command.code, 20);
    seen[r.command.code].push_back(r.command.value1);
  }
  for (int code : {1, 5, 13}) {
    SCOPED_TRACE(code);
    ASSERT_EQ(seen[code].size(), static_cast<size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[code][static_cast<size_t>(i)], i);
  }
}

}  // namespace
}  // namespace orvandel
