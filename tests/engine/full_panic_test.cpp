// Full Panic and the MIDI reset of the activity field on captured virtual
// ports, and the activity display of what the engine sent.
#include "engine/full_panic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/midi_timer.h"
#include "engine/sequencer_idle_poll.h"
#include "host/mem/global_heap.h"
#include "platform/input_state.h"
#include "platform/interface_hooks.h"
#include "platform/tick_clock.h"
#include "song/notice_codes.h"
#include "tests/engine/idle_poll_test_support.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::CountCode;
using testing::PollOnce;

std::vector<int> commandCodes;
void NoteCommand(const EngineCommand& c) { commandCodes.push_back(c.code); }

// The press on the activity field: the button stays down for a few polls
// of the press loop, and the field's text is noted while it is down.
struct HeldPress {
  static int& PollsLeft() {
    static int n = 0;
    return n;
  }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
  // The press loop's poll of the buttons still down.
  static int Buttons() {
    Seen().push_back(ActivityFieldMessage());
    Input().buttons = PollsLeft() > 0 ? kButtonLeft : 0;
    if (PollsLeft() > 0) --PollsLeft();
    return Input().buttons;
  }
};

class FullPanicTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    testing::ResetIdlePollWorld();
    SongBlockRef block(song);
    block.Display().CopyStatePartFrom(block.Header());
    block.Display().SetPosition(block.Header().Position());
    block.Display().SetRecvec(block.Header().Recvec());
    commandCodes.clear();
    // The stopped engine runs its command list on every tick.
    StartMidiTimer();
    Run(5'000);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    start = host::ClockMicros();
  }
  void TearDown() override {
    SetEngineCommandObserver(nullptr);
    InterfaceHooksTable().mouseButtons = savedMouseButtons_;
    testing::ResetIdlePollWorld();
    PlaybackFixture::TearDown();
  }

  // The bytes port p sent, without their times.
  std::vector<std::vector<uint8_t>> Bytes(int port) {
    std::vector<std::vector<uint8_t>> out;
    for (const testing::PortMessage& m : Log(port)) out.push_back(m.bytes);
    return out;
  }

  // Sends one cell to every port through the engine and lets it run.
  void SendCell(uint32_t word, uint16_t data) {
    static host::Addr32 cell = host::GlobalAlloc(host::GPTR, 2 * kEventCellSize);
    ASSERT_NE(cell, 0u);
    EventCellRef(cell).Set(word, data);
    EventCellRef(cell).Next().Set(kEndMarker, 0);
    ASSERT_EQ(PostEngineCommandPtr(9, cell), 0);
    ASSERT_EQ(WaitEngineIdle(), 0);
  }

  int (*savedMouseButtons_)() = InterfaceHooksTable().mouseButtons;
};

TEST_F(FullPanicTest, EveryNoteOfEveryChannelIsReleasedOnEveryPortTwoNotesAStep) {
  std::vector<std::vector<uint8_t>> expected;
  for (int note = 127; note >= 0; --note) {
    for (int channel = 0; channel < 16; ++channel) {
      expected.push_back({static_cast<uint8_t>(0x80 + channel), static_cast<uint8_t>(note), kFullPanicVelocity});
    }
  }
  StartFullPanic();
  EXPECT_EQ(FullPanicNote(), 127);
  // The idle poll runs the steps; between its calls time passes.
  int steps = 0;
  int previous = FullPanicNote();
  while (FullPanicRunning() && steps < 200) {
    PollOnce();
    if (FullPanicNote() != previous) {
      ++steps;
      EXPECT_EQ(previous - (FullPanicRunning() ? FullPanicNote() : -1), 2);
      previous = FullPanicNote();
    }
    Run(5'000);
  }
  EXPECT_FALSE(FullPanicRunning());
  EXPECT_EQ(steps, 64);
  for (int port = 1; port <= 5; ++port) {
    SCOPED_TRACE(port);
    EXPECT_EQ(Bytes(port), expected);
  }
}

TEST_F(FullPanicTest, AStepComesAtMostOnceIn45Milliseconds) {
  StartFullPanic();
  uint32_t first = TickCount();
  FullPanicStep();
  EXPECT_EQ(FullPanicNote(), 125);
  while (TickCount() - first < static_cast<uint32_t>(kFullPanicStepTicks)) {
    FullPanicStep();
    EXPECT_EQ(FullPanicNote(), 125) << "at tick " << TickCount() - first;
    Run(1'000);
  }
  FullPanicStep();
  EXPECT_EQ(FullPanicNote(), 123);
  EXPECT_EQ(Bytes(1).size(), 4u * 16u);
}

TEST_F(FullPanicTest, APressOnTheActivityFieldResetsADoubleClickPanics) {
  struct Case {
    int16_t clickCount;
    std::string shown;
    std::vector<int> commands;
    bool panic;
  };
  const std::vector<Case> cases = {
      {1, "MIDI Reset...", {1, 5}, false},
      {2, "Full Panic...", {}, true},
      {3, "Full Panic...", {}, true},
  };
  SetEngineCommandObserver(&NoteCommand);
  InterfaceHooksTable().mouseButtons = &HeldPress::Buttons;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clickCount);
    ResetFullPanic();
    commandCodes.clear();
    HeldPress::Seen().clear();
    HeldPress::PollsLeft() = 3;
    Input().clickCount = c.clickCount;
    MidiResetFieldPress();
    Run(5'000);
    ASSERT_FALSE(HeldPress::Seen().empty());
    EXPECT_EQ(HeldPress::Seen().front(), c.shown) << "shown while the button is down";
    EXPECT_STREQ(ActivityFieldMessage(), "") << "drawn again after the release";
    EXPECT_EQ(commandCodes, c.commands);
    EXPECT_EQ(FullPanicRunning(), c.panic);
  }
  // A double click while the panic runs leaves it where it is.
  FullPanicStep();
  int note = FullPanicNote();
  ASSERT_LT(note, 127);
  HeldPress::PollsLeft() = 1;
  Input().clickCount = 2;
  MidiResetFieldPress();
  EXPECT_EQ(FullPanicNote(), note);
}

TEST_F(FullPanicTest, TheSentEventIsShownAndPostsOnlyWhenTheReceivedOneDidNot) {
  SendCell(0x9600B2, 7 << 8 | 90);
  std::vector<testing::PolledNotice> posted = PollOnce();
  EXPECT_EQ(CountCode(posted, CN_MIDI_ACTIVITY), 1);
  EXPECT_EQ(ShownSentEvent(), (ActivityCell{0x9600B2, 7 << 8 | 90}));

  // Both change in one call: one notice.
  SendCell(0x9600B3, 10 << 8 | 64);
  testing::ReceiveEvent(0x9600B0, 1 << 8 | 5);
  posted = PollOnce();
  EXPECT_EQ(CountCode(posted, CN_MIDI_ACTIVITY), 1);
  EXPECT_EQ(ShownSentEvent(), (ActivityCell{0x9600B3, 10 << 8 | 64}));
  EXPECT_EQ(ShownReceivedEvent(), (ActivityCell{0x9600B0, 1 << 8 | 5}));

  // Cleared after its hold, like the received one.
  Run(1'010'000);
  PollOnce();
  posted = PollOnce();
  EXPECT_TRUE(ShownSentEvent().Empty());
  EXPECT_TRUE(ShownReceivedEvent().Empty());
  EXPECT_EQ(CountCode(posted, CN_MIDI_ACTIVITY), 1) << "the received display's change posts for both";
}

}  // namespace
}  // namespace orvandel
