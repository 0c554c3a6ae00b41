// The ruler strip's ranges and positions: the redraw range of a locator
// change, an event's display position, and the cached width up to a
// sequence's end.
#include "editors/common/ruler_strip.h"

#include <gtest/gtest.h>

#include "editors/common/time_axis.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class RulerStripTest : public EventSongFixture {};

TEST_F(RulerStripTest, UnionRangeOfALocatorChange) {
  struct Case {
    int32_t start, end, oldStart, oldEnd;
    PositionRange range;
  };
  const Case cases[] = {
      {100, 500, 100, 300, {300, 500}},  // equal starts: between the ends
      {100, 300, 100, 500, {300, 500}},
      {200, 500, 400, 500, {200, 400}},  // equal ends: between the starts
      {100, 300, 200, 600, {100, 600}},  // otherwise from the smaller start to the larger end
      {700, 900, 100, 200, {100, 900}},
  };
  for (const Case& c : cases) EXPECT_EQ(UnionRange(c.start, c.end, c.oldStart, c.oldEnd), c.range) << c.start;
}

TEST_F(RulerStripTest, DisplayPositionsAndTheCachedWidth) {
  const int32_t s = NewSeqWith({{0x960090 + 0x1280, 0x4040}, {0xA50020, 0}, {0x80000000u, 0}, {0x80000000u, 0}});
  Ptr32 note = EventAt(s, 0), launch = EventAt(s, 1);
  ASSERT_TRUE(note && launch);
  EXPECT_EQ(GetEventDisplayPosition(note, 0x180), 0x961400);
  const int32_t startOffset = SongHeaderRef(song).StartOffset();
  EXPECT_EQ(GetEventDisplayPosition(launch, 0), (0xA50000 + 0x960000 - startOffset) & ~0xFF);
  // The cached width: scroll x plus the x of bar 1 + the length.
  TestEditorWindow window(static_cast<int16_t>(s), 28745);
  EditorWindowRef w(window.address());
  w.SetZoomH(12);  // 80 ticks per pixel
  w.SetScrollX(50);
  w.SetLeftHeaderWidth(20);
  SetSeqLength(GetSeqPtr(s), 3840 * 256 * 4);
  SetCachedWidthToSeqEnd(window.address(), GetSeqPtr(s));
  EXPECT_EQ(w.CachedWidth(), 50u + (20 - 50 + 10 + 3840 * 4 / 80));
}

}  // namespace
}  // namespace orvandel::testing
