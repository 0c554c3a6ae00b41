#include <gtest/gtest.h>

#include "forms/mouse_input.h"
#include "song/signature_sequence.h"
#include "song/snap_position.h"
#include "song/tempo_map.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kSnapTick = 0x100;
constexpr int32_t kSnapBeat = 960 * kSnapTick;

class SnapPositionTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    Input().modifiers = 0;
  }
  void TearDown() override {
    Input().modifiers = 0;
    EventSongFixture::TearDown();
  }
  int32_t Snap(int32_t p, int flags) { return SnapPosition(p, root, flags); }
};

TEST_F(SnapPositionTest, BeatGridRoundsNearestDownAndUp) {
  struct Case {
    int32_t position;
    int flags;
    int32_t expected;
  };
  const int32_t b1 = kPositionBar1;
  const Case cases[] = {
      {b1 + 500 * kSnapTick, 2, b1 + kSnapBeat},
      {b1 + 500 * kSnapTick, 2 | kSnapDown, b1},
      {b1 + 500 * kSnapTick, 2 | kSnapUp, b1 + kSnapBeat},
      {b1 + 479 * kSnapTick, 2, b1},
      {b1 + kSnapBeat, 2, b1 + kSnapBeat},
      {b1 + kSnapBeat, 2 | kSnapDown, b1 + kSnapBeat},
      {b1 + kSnapBeat, 2 | kSnapUp, b1 + kSnapBeat},
      {b1 + kSnapBeat + 1 * kSnapTick, 2 | kSnapUp, b1 + 2 * kSnapBeat},
      {b1 + 500 * kSnapTick + 0x7F, 0, b1 + 500 * kSnapTick},  // mode 0: only the low bits go
      {b1 + 3 * kSnapBeat, 1, b1 + 4 * kSnapBeat},              // bars
      {b1 + 3 * kSnapBeat, 1 | kSnapDown, b1},
      {b1 + 130 * kSnapTick, 3, b1 + 240 * kSnapTick},         // the song's sixteenths
      {b1 + 130 * kSnapTick, 4, b1 + 120 * kSnapTick},         // MIDI clocks of 40 ticks
      {b1 + 500 * kSnapTick, 5, b1 + kSnapBeat},               // quarter notes
      {0x1234, 2, 0xF0000},                            // raised to 0xF0000 first
      {0x7FFF0000, 1 | kSnapUp, 0x7F000000},           // limited
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Snap(c.position, c.flags), c.expected) << std::hex << c.position << " flags " << c.flags;
  }
}

TEST_F(SnapPositionTest, ModifierKeysChooseAFinerGrid) {
  const int32_t p = kPositionBar1 + 500 * kSnapTick;
  struct Case {
    uint8_t modifiers;
    int flags;
    int32_t expected;
  };
  const Case cases[] = {
      {0x10, 3 | kSnapModifiers, kPositionBar1 + 520 * kSnapTick},  // Alt: division becomes 40 ticks
      {0x10, 2 | kSnapModifiers, kPositionBar1 + 480 * kSnapTick},  // Alt: beat becomes division
      {0x14, 2 | kSnapModifiers, p},                            // Shift and Alt: free
      {0x34, 2 | kSnapModifiers, p},                            // also with the right button
      {0x10, 2, kPositionBar1 + kSnapBeat},                         // without 0x400 keys do nothing
      {0x04, 2 | kSnapModifiers, kPositionBar1 + kSnapBeat},        // Shift alone changes nothing
  };
  for (const Case& c : cases) {
    Input().modifiers = c.modifiers;
    EXPECT_EQ(Snap(p, c.flags), c.expected) << int(c.modifiers) << " " << c.flags;
  }
}

TEST_F(SnapPositionTest, GridStartsAtTheSignatureInForce) {
  // 3/4 from bar 3: its bars are counted from there.
  const int32_t bar3 = kPositionBar1 + 2 * 0xF0000;
  ASSERT_NE(AddTimeSignature(0, bar3, 3, 2, 0, 0, false), 0u);
  EXPECT_EQ(Snap(bar3 + 0xB4000 + 100 * kSnapTick, 1 | kSnapDown), bar3 + 0xB4000);
  EXPECT_EQ(Snap(bar3 + 0xB4000 + 100 * kSnapTick, 1 | kSnapUp), bar3 + 2 * 0xB4000);
  EXPECT_EQ(Snap(bar3 - 100 * kSnapTick, 1 | kSnapDown), bar3 - 0xF0000);
}

TEST_F(SnapPositionTest, LaunchPositionsSnapInSongTime) {
  // Launch positions count from the song start offset (bar 0 by default).
  int32_t start = SongHeaderRef(song).StartOffset();
  int32_t launchBar1 = kPositionBar1 - (kPositionBar1 - start);
  EXPECT_EQ(Snap(launchBar1 + 100 * kSnapTick, 1 | kSnapLaunch | kSnapDown), launchBar1);
  SongHeaderRef(song).SetStartOffset(start + 480 * kSnapTick);
  // The song's bar lines now lie half a beat off the Launch grid.
  int32_t shifted = Snap(launchBar1, 2 | kSnapLaunch | kSnapDown);
  EXPECT_EQ(shifted, launchBar1 - 480 * kSnapTick);
}

TEST_F(SnapPositionTest, FrameModeSnapsToTheStartOfTheFrame) {
  for (int32_t ticks : {0, 77, 1234, 5000}) {
    int32_t p = kPositionBar1 + ticks * kSnapTick;
    int32_t snapped = Snap(p, 20);
    uint32_t frameOfP = PositionToTime(p) / 80;
    // One time unit into the frame: at most a tick past a position on
    // the frame's start.
    EXPECT_LE(snapped, p + kSnapTick) << ticks;
    EXPECT_EQ(PositionToTime(snapped) / 80, frameOfP) << ticks;
    // One frame at 120 BPM is less than 80 ticks.
    EXPECT_LT(p - snapped, 80 * kSnapTick) << ticks;
  }
  // Alt with 0x80 turns any mode into frames.
  Input().modifiers = 0x10;
  int32_t p = kPositionBar1 + 1234 * kSnapTick;
  EXPECT_EQ(Snap(p, 1 | kSnapAltFrames | kSnapModifiers), Snap(p, 20 | kSnapAltFrames | kSnapModifiers));
  Input().modifiers = 0;
  EXPECT_NE(Snap(p, 1), Snap(p, 20));
}

}  // namespace
}  // namespace orvandel::testing
