// Child windows moved: a child dragged by its caption (or moved by
// SetWindowPos) is drawn whole at its new place, frame and children
// included, and the place it left is painted again by the parent and by the
// siblings it covered there, so no copy of its frame stays behind.  A moved
// top-level window keeps its own pixels; a move with no redraw marks nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/automation.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/region.h"
#include "host/gdi/surface.h"
#include "host/gdi/syscolor.h"
#include "host/user/compose.h"
#include "host/user/mdi.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_state.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

HWND gMoveClient = 0;

LRESULT MoveFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProcA(hwnd, gMoveClient, msg, wParam, lParam);
}

uint32_t Pixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

constexpr uint32_t kRed = 0x00DC0000;
constexpr uint32_t kGreen = 0x0000B400;
constexpr uint32_t kBlue = 0x000000E6;

// A frame with an MDI client holding two children: `green`, then `red`
// over it (created last, so active and on top), overlapping green's upper
// left corner; `red` holds a blue control.
class MovedChildScreenTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetDesktopColor(0x00102030);
    RegisterTestClass("MoveFrame", 0, 0, &MoveFrameProc, CreateSolidBrush(RGB(200, 200, 200)));
    RegisterTestClass("MoveRed", 0, 0, &LoggingMdiChildProc, CreateSolidBrush(RGB(220, 0, 0)));
    RegisterTestClass("MoveGreen", 0, 0, &LoggingMdiChildProc, CreateSolidBrush(RGB(0, 180, 0)));
    RegisterTestClass("MoveBlue", 0, 0, &LoggingProc, CreateSolidBrush(RGB(0, 0, 230)));
    frame = MakeTopLevel("MoveFrame", "Frame", RECT{20, 20, 820, 620});
    MessageBlock<CLIENTCREATESTRUCT> ccs;
    ccs->idFirstChild = 1600;
    RECT fc;
    GetClientRect(frame, &fc);
    client = CreateWindowExA(0, kMdiClientClass, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, fc.right,
                             fc.bottom, frame, 1, 0, ccs.addr());
    gMoveClient = client;
    green = NewChild("MoveGreen", "Green", RECT{200, 150, 500, 400});
    red = NewChild("MoveRed", "Red", RECT{10, 10, 310, 250});
    ASSERT_TRUE(frame && client && green && red);
    control = CreateWindowExA(0, "MoveBlue", "", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, red, 7, 0, 0);
    ASSERT_TRUE(control);
    automation::RunUntilIdle();
  }
  void TearDown() override {
    gMoveClient = 0;
    WindowTest::TearDown();
  }

  HWND NewChild(const char* cls, const char* title, RECT r) {
    MessageBlock<MDICREATESTRUCTA> mcs;
    SpaceString c(cls), t(title);
    mcs->szClass = c.addr();
    mcs->szTitle = t.addr();
    mcs->x = r.left;
    mcs->y = r.top;
    mcs->cx = r.right - r.left;
    mcs->cy = r.bottom - r.top;
    return static_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, mcs.lparam()));
  }

  // A point on a window's caption bar, clear of its buttons and its icon.
  static POINT CaptionPoint(const RECT& screenRect) {
    return POINT{(screenRect.left + screenRect.right) / 2, screenRect.top + GetSystemMetrics(SM_CYFRAME) + 3};
  }
  static RECT ScreenRectOf(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }
  // A point of the MDI client's client area on the screen.
  POINT InClient(LONG x, LONG y) const { return automation::ClientToScreenPoint(client, POINT{x, y}); }

  HWND frame = 0, client = 0, green = 0, red = 0, control = 0;
};

TEST_F(MovedChildScreenTest, AChildDraggedByItsCaptionIsDrawnAtItsNewPlaceAndLeavesNoFrameBehind) {
  const RECT before = ScreenRectOf(red);
  const POINT grab = CaptionPoint(before);
  ASSERT_EQ(SendMessageA(red, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION);
  {
    Surface shot = automation::Screenshot();
    ASSERT_EQ(shot.At(grab.x, grab.y), Pixel(GetSysColor(COLOR_ACTIVECAPTION))) << "the setting: red is active";
    ASSERT_EQ(shot.At(InClient(250, 200).x, InClient(250, 200).y), kRed) << "red covers green's corner";
  }

  const LONG dx = 440, dy = 260;
  automation::Drag(grab, POINT{grab.x + dx, grab.y + dy}, 4);
  automation::RunUntilIdle();
  const RECT after = ScreenRectOf(red);
  ASSERT_EQ(after.left, before.left + dx);
  ASSERT_EQ(after.top, before.top + dy);

  Surface shot = automation::Screenshot();
  auto at = [&](POINT p) { return shot.At(p.x, p.y); };
  const uint32_t workspace = Pixel(GetSysColor(COLOR_APPWORKSPACE));
  // At its new place: the client, the control inside it and the caption.
  POINT centre = automation::ClientToScreenPoint(red, POINT{200, 150});
  EXPECT_EQ(at(centre), kRed);
  EXPECT_EQ(at(automation::ClientToScreenPoint(control, POINT{20, 15})), kBlue);
  EXPECT_EQ(at(CaptionPoint(after)), Pixel(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(at(POINT{after.left, (after.top + after.bottom) / 2}), at(POINT{after.right - 1, (after.top + after.bottom) / 2}))
      << "both sides of the frame drawn alike";
  EXPECT_NE(at(POINT{after.left, (after.top + after.bottom) / 2}), workspace) << "the left edge of the frame is drawn";

  // The place it left: the MDI client's background where nothing else
  // lies, green where red covered it; none of red's frame or caption.
  struct Spot {
    const char* what;
    POINT screen;
    uint32_t expected;
  };
  const Spot spots[] = {
      {"old caption", CaptionPoint(before), workspace},
      {"old top left corner", POINT{before.left + 1, before.top + 1}, workspace},
      {"old left edge", POINT{before.left, (before.top + before.bottom) / 2}, workspace},
      {"old bottom edge", POINT{(before.left + before.right) / 2 - 80, before.bottom - 1}, workspace},
      {"old client", InClient(60, 100), workspace},
      {"old place of the control", POINT{before.left + 40, before.top + 60}, workspace},
      {"green's uncovered corner", InClient(250, 200), kGreen},
      {"green's uncovered corner by red's old bottom right", InClient(305, 245), kGreen},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(at(s.screen), s.expected);
  }
}

TEST_F(MovedChildScreenTest, EscapePutsADraggedChildBackAndClearsThePlaceItWasDraggedTo) {
  const RECT before = ScreenRectOf(red);
  const POINT grab = CaptionPoint(before);
  // The steps come apart in time, so the loop paints each place the window
  // passes, its first place cleared, before Escape.
  automation::MouseMove(grab);
  automation::MouseDown(automation::Button::Left, grab);
  automation::MouseMove(POINT{grab.x + 200, grab.y + 150}, 10'000);
  automation::MouseMove(POINT{grab.x + 440, grab.y + 260}, 20'000);
  automation::KeyPress(VK_ESCAPE, false, 30'000);
  automation::MouseUp(automation::Button::Left, POINT{grab.x + 440, grab.y + 260}, 40'000);
  // When red paints at the far place, its first place is already cleared.
  bool wasAway = false;
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (h == red && msg == WM_PAINT && ScreenRectOf(red).left == before.left + 440) {
      Surface mid = automation::Screenshot();
      const POINT old = InClient(60, 100);
      wasAway = wasAway || mid.At(old.x, old.y) == Pixel(GetSysColor(COLOR_APPWORKSPACE));
    }
    return false;
  };
  automation::RunFor(60'000);
  automation::RunUntilIdle();
  ASSERT_EQ(ScreenRectOf(red), before);
  ASSERT_TRUE(wasAway) << "the first place was painted over while the window was away";

  Surface shot = automation::Screenshot();
  const uint32_t workspace = Pixel(GetSysColor(COLOR_APPWORKSPACE));
  POINT centre = automation::ClientToScreenPoint(red, POINT{200, 150});
  EXPECT_EQ(shot.At(centre.x, centre.y), kRed);
  EXPECT_EQ(shot.At(InClient(250, 200).x, InClient(250, 200).y), kRed) << "back over green's corner";
  // Where it was dragged to, the last step's window is gone.
  const POINT far = InClient(10 + 440 + 150, 10 + 260 + 150);
  EXPECT_EQ(shot.At(far.x, far.y), workspace);
  const POINT farCaption = CaptionPoint(RECT{before.left + 440, before.top + 260, before.right + 440, before.bottom + 260});
  EXPECT_EQ(shot.At(farCaption.x, farCaption.y), workspace);
}

// The update regions a move leaves: plain children of a popup parent.
class MovedChildUpdateTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("MovedWin", 0, 0, &LoggingProc, COLOR_WINDOW + 1);
    parent = MakeTopLevel("MovedWin", "Parent", RECT{0, 0, 400, 400}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    // `under` lies below `mover`, which covers its lower right quarter;
    // `inner` is a control inside `mover`.
    under = CreateWindowExA(0, "MovedWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 100, 100, parent, 1, 0, 0);
    mover = CreateWindowExA(0, "MovedWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION, 60, 60, 100, 100,
                            parent, 2, 0, 0);
    inner = CreateWindowExA(0, "MovedWin", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, mover, 3, 0, 0);
    ValidateAll();
  }
  void ValidateAll() {
    for (HWND h : {parent, under, mover, inner}) {
      ValidateRect(h, nullptr);
      wm::Get(h)->ncDirty = false;
    }
  }
  Region UpdateOf(HWND h) {
    Region r;
    GetWindowUpdateRegion(h, &r);
    return r;
  }
  HWND parent = 0, under = 0, mover = 0, inner = 0;
};

TEST_F(MovedChildUpdateTest, AMovedChildIsInvalidWholeAndSoAreTheAreasItUncovered) {
  struct Case {
    const char* name;
    bool viaMoveWindow;
    RECT to;
  };
  const Case cases[] = {
      {"SetWindowPos", false, RECT{250, 200, 350, 300}},
      {"MoveWindow", true, RECT{250, 200, 350, 300}},
      // A drag on the left edge: the window moves as it grows.
      {"moved and sized", false, RECT{40, 60, 160, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(mover, 0, 60, 60, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ValidateAll();
    const RECT& to = c.to;
    if (c.viaMoveWindow) {
      MoveWindow(mover, to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
    } else {
      SetWindowPos(mover, 0, to.left, to.top, to.right - to.left, to.bottom - to.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT box;
    GetClientRect(mover, &box);
    const Region moved = UpdateOf(mover);
    EXPECT_TRUE(moved.Contains(0, 0));
    EXPECT_TRUE(moved.Contains(box.right - 1, box.bottom - 1));
    EXPECT_EQ(moved.Box(), box) << "the whole client area";
    EXPECT_TRUE(wm::Get(mover)->ncDirty) << "the frame is drawn at the new place";
    EXPECT_TRUE(wm::Get(mover)->erase);
    EXPECT_TRUE(UpdateOf(inner).Contains(0, 0)) << "and the control inside it";
    EXPECT_TRUE(UpdateOf(inner).Contains(19, 19));
    // The place it left: the parent there and the sibling it covered.
    EXPECT_TRUE(UpdateOf(parent).Contains(60, 60));
    EXPECT_TRUE(UpdateOf(parent).Contains(159, 159));
    EXPECT_FALSE(UpdateOf(parent).Contains(300, 20)) << "a part of the parent it never covered";
    EXPECT_TRUE(UpdateOf(under).Contains(50, 50)) << "the quarter it covered, in client coordinates";
    EXPECT_FALSE(UpdateOf(under).Contains(20, 20));
  }
}

TEST_F(MovedChildUpdateTest, MovesThatDrawNothingOrMoveNothingKeepEveryWindowValid) {
  struct Case {
    const char* name;
    int x, y;
    UINT flags;
  };
  const Case cases[] = {
      {"moved without redraw", 250, 200, SWP_NOREDRAW},
      {"set to the place it has", 60, 60, 0},
      {"no move asked", 250, 200, SWP_NOMOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(mover, 0, 60, 60, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ValidateAll();
    SetWindowPos(mover, 0, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | c.flags);
    for (HWND h : {parent, under, mover, inner}) {
      EXPECT_TRUE(UpdateOf(h).IsEmpty()) << "window " << GetDlgCtrlID(h);
      EXPECT_FALSE(wm::Get(h)->ncDirty) << "window " << GetDlgCtrlID(h);
    }
  }
}

TEST_F(MovedChildUpdateTest, AMovedTopLevelWindowKeepsItsPixels) {
  SetWindowPos(parent, 0, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND h : {parent, under, mover, inner}) {
    EXPECT_TRUE(UpdateOf(h).IsEmpty()) << "window " << GetDlgCtrlID(h);
    EXPECT_FALSE(wm::Get(h)->ncDirty) << "window " << GetDlgCtrlID(h);
  }
}

}  // namespace
}  // namespace host
