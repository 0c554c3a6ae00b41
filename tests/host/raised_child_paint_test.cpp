// Child windows restacked in the Z-order: the parts of a child that a
// sibling covered and covers no more become invalid (client and frame), so
// that it paints them: the child raised over the sibling, or the sibling
// lowered under it.  Parts no sibling covered, windows that uncover
// nothing, restacking with no redraw and hidden windows stay valid.
#include <gtest/gtest.h>

#include "host/gdi/region.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_state.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class RaisedChildPaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("RaisedWin", 0, 0, &LoggingProc, COLOR_WINDOW + 1);
    parent = MakeTopLevel("RaisedWin", "Parent", RECT{0, 0, 400, 400}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // Created last is on top: `low` lies under `high`, which covers its
    // lower right quarter.
    low = CreateWindowExA(0, "RaisedWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 100, 100, parent, 1, 0, 0);
    high = CreateWindowExA(0, "RaisedWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 60, 60, 100, 100, parent, 2, 0, 0);
    aside = CreateWindowExA(0, "RaisedWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 200, 200, 50, 50, parent, 3, 0, 0);
    ValidateAll();
  }
  void ValidateAll() {
    for (HWND h : {parent, low, high, aside}) {
      ValidateRect(h, nullptr);
      wm::Get(h)->ncDirty = false;
    }
  }
  Region UpdateOf(HWND h) {
    Region r;
    GetWindowUpdateRegion(h, &r);
    return r;
  }
  HWND parent = 0, low = 0, high = 0, aside = 0;
};

TEST_F(RaisedChildPaintTest, TheCoveredPartOfARaisedChildIsInvalid) {
  ASSERT_EQ(SiblingsCovering(*wm::Get(low)).Box(), (RECT{60, 60, 110, 110}));
  SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(SiblingsCovering(*wm::Get(low)).IsEmpty()) << "on top now";
  const Region update = UpdateOf(low);
  EXPECT_TRUE(update.Contains(50, 50)) << "the quarter `high` covered, in client coordinates";
  EXPECT_TRUE(update.Contains(99, 99));
  EXPECT_FALSE(update.Contains(20, 20)) << "a part no sibling covered keeps its pixels";
  EXPECT_FALSE(update.Contains(49, 99));
  EXPECT_TRUE(wm::Get(low)->ncDirty) << "the frame is drawn again";
  // The windows it passed and the one beside keep theirs.
  EXPECT_TRUE(UpdateOf(high).IsEmpty());
  EXPECT_TRUE(UpdateOf(aside).IsEmpty());
  EXPECT_TRUE(UpdateOf(parent).IsEmpty());
}

TEST_F(RaisedChildPaintTest, ASiblingLoweredUnderAChildUncoversIt) {
  SetWindowPos(high, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const Region update = UpdateOf(low);
  EXPECT_TRUE(update.Contains(50, 50));
  EXPECT_FALSE(update.Contains(20, 20));
  EXPECT_TRUE(wm::Get(low)->ncDirty);
  EXPECT_TRUE(UpdateOf(high).IsEmpty()) << "lowered: it uncovers nothing of its own";
  EXPECT_TRUE(UpdateOf(aside).IsEmpty());
}

TEST_F(RaisedChildPaintTest, RestackingThatUncoversNothingOrDrawsNothingKeepsEveryWindowValid) {
  struct Case {
    const char* name;
    HWND window;
    HWND after;
    UINT flags;
  };
  const Case cases[] = {
      {"the window beside the others raised", aside, HWND_TOP, 0},
      {"the window beside the others lowered", aside, HWND_BOTTOM, 0},
      {"the top window raised again", high, HWND_TOP, 0},
      {"the covered window lowered", low, HWND_BOTTOM, 0},
      {"the covered window raised without redraw", low, HWND_TOP, SWP_NOREDRAW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the first order: low under high, aside on top.
    SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    SetWindowPos(aside, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    ValidateAll();
    ASSERT_FALSE(SiblingsCovering(*wm::Get(low)).IsEmpty());
    SetWindowPos(c.window, c.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | c.flags);
    for (HWND h : {parent, low, high, aside}) {
      EXPECT_TRUE(UpdateOf(h).IsEmpty()) << "window " << GetDlgCtrlID(h);
      EXPECT_FALSE(wm::Get(h)->ncDirty) << "window " << GetDlgCtrlID(h);
    }
  }
}

TEST_F(RaisedChildPaintTest, AHiddenChildRaisedStaysValidUntilShown) {
  ShowWindow(low, SW_HIDE);
  ValidateAll();
  SetWindowPos(low, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(UpdateOf(low).IsEmpty());
  // Shown, it is drawn whole.
  ShowWindow(low, SW_SHOWNA);
  EXPECT_TRUE(UpdateOf(low).Contains(20, 20));
  EXPECT_TRUE(UpdateOf(low).Contains(90, 90));
}

}  // namespace
}  // namespace host
