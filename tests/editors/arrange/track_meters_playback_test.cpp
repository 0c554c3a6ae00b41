// The track meters of a song that plays in virtual time: notes and
// controllers on four tracks of the root folder reach the engine's monitor
// ring, and each pass's entries fill the meter bytes of their rows, which
// then count down pass by pass.
#include "editors/arrange/track_meters.h"

#include <gtest/gtest.h>

#include "engine/monitor_ring.h"
#include "platform/window_types.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/engine/playback_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing::track_meters_playback_test {
namespace {

class TrackMetersPlaybackTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetMonitorRing();
  }
  void TearDown() override {
    ResetMonitorRing();
    PlaybackFixture::TearDown();
  }
  // The entries written since the last pass, collected as one pass of the
  // periodic service collects them.
  int Pass(std::span<int8_t> meters) {
    const uint32_t from = MonitorRingReadPosition(), to = TakeMonitorRingPassEnd();
    const int set = CollectMeterEvents(meters, root, from, to);
    SetMonitorRingReadPosition(to);
    return set;
  }
};

TEST_F(TrackMetersPlaybackTest, APlayingSongFillsTheMeterBytesPassByPass) {
  const Ptr32 object = Instrument(64, 0, 1);
  ASSERT_NE(object, 0u);
  // Track 1: a loud note at bar 1; track 2: a soft one a quarter later;
  // track 3: a controller at bar 1; track 4: a note-on of velocity 0 a
  // quarter later.
  const Ptr32 l1 = Place({Note(kBar1, 60, 127), Length(kQuarter)}, kBar, 1, kBar1, 64);
  ASSERT_NE(l1, 0u);
  ASSERT_NE(Place({Note(kBar1 + kQuarter, 62, 30), Length(kQuarter)}, kBar, 2, kBar1, 64), 0u);
  ASSERT_NE(Place({Controller(kBar1, 7, 90)}, kBar, 3, kBar1, 64), 0u);
  ASSERT_NE(Place({Note(kBar1 + kQuarter, 64, 0), Length(kQuarter)}, kBar, 4, kBar1, 64), 0u);
  // The compiled arrangement leaves each sequence in the root folder.
  int launches = 0;
  Ptr32 list = Events(root);
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) != 0x20) continue;
    EXPECT_EQ(SequenceRef(GetSeqPtr(LaunchRef(c).Sequence())).Parent(), root);
    ++launches;
  }
  EXPECT_EQ(launches, 4);
  TestEditorWindow window(static_cast<int16_t>(root), WT_ARRANGE);
  std::span<int8_t> meters = TrackMeterBytes(window.address());
  ASSERT_EQ(meters.size(), static_cast<size_t>(kMeterRows));
  Play();
  Run(30'000);
  EXPECT_GE(Pass(meters), 2);
  EXPECT_EQ(meters[0], -64) << "velocity 127: full level";
  EXPECT_EQ(meters[2], -116) << "a controller's icon";
  EXPECT_EQ(meters[1], 0) << "not yet played";
  // One pass of the meters: the bar and the icon.
  const int width = 22, rowHeight = 21;
  for (size_t row = 0; row < 4; ++row) meters[row] = StepMeter(meters[row], width, rowHeight).next;
  EXPECT_EQ(meters[0], 19);
  EXPECT_EQ(meters[2], 72);
  // The quarter: track 2's soft note and track 4's silent one.
  Run(DueMicros(960));
  EXPECT_GE(Pass(meters), 2);
  EXPECT_EQ(meters[1], -15) << "velocity 30: level 15";
  EXPECT_EQ(meters[3], 1) << "velocity 0 goes to the hold";
  Finish();
  // Nothing read twice: a pass without new entries sets nothing.
  Pass(meters);
  EXPECT_EQ(Pass(meters), 0);
}

}  // namespace
}  // namespace orvandel::testing::track_meters_playback_test
