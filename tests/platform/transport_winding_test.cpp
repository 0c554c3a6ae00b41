// Winding with a wind button held: each round moves the song by the step
// times the mouse's distance from the button's edge in the winding
// direction and waits less the further the mouse is, until the button is
// released.  Without a held press the step is the plain bar-line wind.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/locate.h"
#include "engine/transport_operations.h"
#include "forms/mouse_input.h"
#include "host/kernel/clock.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// The held press: the button stays down for a number of polls with the
// mouse at one x; every poll is one user-interface tick (5 ms) later.
struct HeldWind {
  static int& PollsLeft() {
    static int n = 0;
    return n;
  }
  static int16_t& X() {
    static int16_t x = 0;
    return x;
  }
  static void Poll(InputState& state) {
    state.buttons = PollsLeft() > 0 ? kButtonLeft : 0;
    state.mouseX = X();
    if (PollsLeft() > 0) --PollsLeft();
  }
  static void Tick() { host::AdvanceVirtualClock(5'000); }
};

class TransportWindingTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTransportForTesting();
    ResetLocateStateForTesting();
    Input() = InputState{};
    SetMousePollRoutine(&HeldWind::Poll);
    SetMousePollObserver(&HeldWind::Tick);
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    SetMousePollObserver(nullptr);
    Input() = InputState{};
    EventSongFixture::TearDown();
  }
  SongHeaderRef H() { return SongHeaderRef(song); }
  // Presses a wind button at its edges and holds it for `polls` polls with
  // the mouse at x; answers how far the song moved.
  int32_t Hold(bool forward, int16_t x, int polls) {
    H().SetPosition(Bar(40));
    HeldWind::PollsLeft() = polls;
    HeldWind::X() = x;
    Input().eventKind = kEventMousePress;
    Input().buttons = kButtonLeft;
    Input().mouseX = x;
    const WindFieldEdges edges{100, 120};
    if (forward) {
      ForwardButton(edges);
    } else {
      RewindButton(edges);
    }
    return H().Position() - Bar(40);
  }
};

TEST_F(TransportWindingTest, AHeldButtonWindsByTheMousesDistanceFromItsEdge) {
  struct Case {
    const char* name;
    bool forward;
    int16_t x;
    int32_t d;  // the distance that each round multiplies the step by, with its sign
  };
  const Case cases[] = {
      {"forward, 10 pixels right of the left edge", true, 110, 10},
      {"forward, dragged 40 pixels out", true, 140, 40},
      {"forward, dragged left past the button: winds back", true, 95, -5},
      {"rewind, 10 pixels left of the right edge", false, 110, -10},
      {"rewind, dragged 30 pixels out to the left", false, 90, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t moved = Hold(c.forward, c.x, 300);
    const int32_t perRound = kBeat * c.d;
    ASSERT_NE(moved, 0);
    EXPECT_EQ(moved % perRound, 0) << "whole rounds of step x distance, no bar snap";
    EXPECT_GE(moved / perRound, 1) << "in the direction of the distance";
    EXPECT_EQ(LastLocateTarget(), H().Position()) << "each round is remembered";
    EXPECT_EQ(HeldWind::PollsLeft(), 0) << "the loop ran until the release";
  }
}

TEST_F(TransportWindingTest, TheFurtherTheMouseTheFasterTheRounds) {
  // Over the same time held, a distance of 40 waits 10 ticks a round, one
  // of 5 waits 45.
  const int near = Hold(true, 105, 400) / (kBeat * 5);
  const int far = Hold(true, 140, 400) / (kBeat * 40);
  EXPECT_GE(near, 1);
  EXPECT_GT(far, 2 * near);
}

TEST_F(TransportWindingTest, WithoutAHeldPressTheButtonsWindOntoBarLines) {
  struct Case {
    const char* name;
    uint8_t eventKind;
    uint16_t buttons;
  };
  const Case cases[] = {
      {"a key command", kEventIdle, 0},
      {"a press already released", kEventMousePress, 0},
  };
  const WindFieldEdges edges{100, 120};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldWind::PollsLeft() = 100;  // would wind, were the loop entered
    HeldWind::X() = 140;
    Input().eventKind = c.eventKind;
    Input().buttons = c.buttons;
    H().SetPosition(Bar(3));
    ForwardButton(edges);
    EXPECT_EQ(H().Position(), Bar(4));
    RewindButton(edges);
    EXPECT_EQ(H().Position(), Bar(3));
    EXPECT_EQ(HeldWind::PollsLeft(), 100) << "no poll ran";
  }
}

TEST_F(TransportWindingTest, AHeldClickPressKeepsTheSwitchesAShortOneAppliesThem) {
  struct Case {
    const char* name;
    bool held;
    uint8_t song;       // +306 afterwards
    uint8_t shown;      // the shown copy afterwards
  };
  const Case cases[] = {
      {"a short click", false, 0x13, 0x13},
      {"a held press opens the popup instead", true, 0x10, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    H().SetClickSwitches(0x10);
    SongBlockRef(song).Display().SetClickSwitches(0x13);  // as the button's toggle left it
    ClickButton(c.held);
    EXPECT_EQ(H().ClickSwitches(), c.song);
    EXPECT_EQ(SongBlockRef(song).Display().ClickSwitches(), c.shown);
  }
}

}  // namespace
}  // namespace orvandel::testing
