// The transport's recording click button and the clicks while recording
// follow the one click switch the click command flips.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "engine/metronome.h"
#include "engine/transport_operations.h"
#include "engine/windows/transport_fields.h"
#include "song/song_block.h"
#include "tests/engine/metronome_fixture.h"

namespace orvandel::metronome_testing {
namespace {

// The new-song switches 0x10 click while recording; the click command of
// the recording mode sets bit 1, which turns the transport's recording click
// button off and silences the clicks of the next pass; a second use brings
// both back.
TEST_F(MetronomeTest, TheRecordingClickSwitchAndTheClicksWhileRecordingGoTogether) {
  Ptr32 click = MakeClick(kClickPort);
  ClickPartRef(click).Click(1).SetKey(37);
  SongHeaderRef(song).SetClickSwitches(0x10);
  SongBlockRef(song).Display().SetClickSwitches(0x10);
  struct Case {
    uint8_t switches;
    bool buttonOn;
    size_t clicks;  // in two bars of 4/4
  };
  const Case cases[] = {{0x10, true, 8}, {0x12, false, 0}, {0x10, true, 8}};
  bool first = true;
  for (const Case& c : cases) {
    SongHeaderRef(song).SetRecording(1);
    if (!first) ToggleClickForMode();
    first = false;
    SCOPED_TRACE(int{c.switches});
    EXPECT_EQ(SongHeaderRef(song).ClickSwitches(), c.switches);
    EXPECT_EQ(TransportFieldOn(song, TransportField::kClickRecord), c.buttonOn);
    Play(kBar1);
    Run(DueMicros(8 * 960) - 1000);
    const size_t clicks = Clicks(kClickPort).size();
    Finish();
    SongHeaderRef(song).SetRecording(0);
    EXPECT_EQ(clicks, c.clicks);
  }
}

}  // namespace
}  // namespace orvandel::metronome_testing
