// The scoped walk clip: inside the scope the clip is the one it started
// with (or the port), and at its end both the walk's clip and the device
// context's clip are the ones from before, also after the scope narrowed
// the clip and when scopes nest.
#include "forms/walk_clip.h"

#include <gtest/gtest.h>

#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::PortCanvas;

class WalkClipTest : public testing::FormTest {
 protected:
  static host::RECT Clip() {
    const WalkContext& w = Walk();
    return host::RECT{w.clipLeft, w.clipTop, w.clipRight, w.clipBottom};
  }
  static bool Same(const host::RECT& a, const host::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

TEST_F(WalkClipTest, TheScopeStartsAsAskedAndGivesBackTheClipAndTheDeviceClip) {
  struct Case {
    SavedWalkClip::Start start;
    host::RECT inside;  // the clip the scope starts with
  };
  const Case cases[] = {
      {SavedWalkClip::Start::Keep, {40, 30, 120, 90}},
      {SavedWalkClip::Start::Port, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    PortCanvas canvas(640, 480);
    ClipToPort();
    ASSERT_TRUE(ClipRect(40, 30, 80, 60));
    {
      SavedWalkClip saved(c.start);
      EXPECT_TRUE(Same(Clip(), c.inside)) << int(c.start);
      // The scope narrows the clip further, as the strips' texts do.
      ClipRect(200, 200, 10, 10);
      ClipLeft(205);
    }
    EXPECT_TRUE(Same(Clip(), host::RECT{40, 30, 120, 90})) << int(c.start);
    // The device context clips to the given-back box again: a fill of the
    // whole port inks only that box.
    FillBox(0, 0, 640, 480);
    EXPECT_EQ(canvas.InkIn(40, 30, 80, 60), 80 * 60) << int(c.start);
    EXPECT_EQ(canvas.InkIn(0, 0, 640, 30), 0) << int(c.start);
    EXPECT_EQ(canvas.InkIn(120, 30, 520, 450), 0) << int(c.start);
    EXPECT_EQ(canvas.InkIn(0, 90, 640, 390), 0) << int(c.start);
  }
}

TEST_F(WalkClipTest, NestedScopesComeBackInOrder) {
  PortCanvas canvas(640, 480);
  ASSERT_TRUE(ClipRect(10, 10, 300, 300));
  {
    SavedWalkClip outer(SavedWalkClip::Start::Port);
    ClipRect(100, 100, 50, 50);
    {
      SavedWalkClip inner;
      EXPECT_TRUE(Same(Clip(), host::RECT{100, 100, 150, 150}));
      ClipRect(0, 0, 20, 20);  // empty against the outer box
      EXPECT_TRUE(Same(Clip(), host::RECT{100, 100, 100, 100}));
    }
    EXPECT_TRUE(Same(Clip(), host::RECT{100, 100, 150, 150})) << "the inner scope gives back the outer's clip";
    FillBox(0, 0, 640, 480);
    EXPECT_EQ(canvas.InkIn(0, 0, 640, 480), 50 * 50);
  }
  EXPECT_TRUE(Same(Clip(), host::RECT{10, 10, 310, 310}));
}

}  // namespace
}  // namespace orvandel
