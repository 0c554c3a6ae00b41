/*
 * Checks how windows collect areas to repaint, how WM_PAINT and erasing use them up, and how the
 * drawn pixels reach the screen. Invalidation feeds a window's update region, BeginPaint takes it
 * and may send WM_ERASEBKGND, and drawing lands in a surface that a top-level window shares with
 * its children. ComposeScreen then stacks those surfaces into one picture. The fixtures let the
 * first paint run before a test starts, as a pending update would upset the regions and counts
 * checked.
 */
#include <gtest/gtest.h>

#include "host/gdi/clip.h"
#include "host/gdi/gdi_object.h"
#include "host/gdi/window_dc.h"
#include "host/user/compose.h"
#include "host/user/paint.h"
#include "host/user/window_state.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class PaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // COLOR_WINDOW + 1 is the Win32 way to name a system colour as a class brush.
    RegisterTestClass("PaintWin", 0, 0, &LoggingProc, COLOR_WINDOW + 1);
    h = MakeTopLevel("PaintWin", "P", RECT{100, 100, 400, 300});
    // Uses up the paint that creation causes; the log and the recorded erases are then cleared, so
    // each test counts its own.
    automation::RunUntilIdle();
    Log().clear();
    ClearRecordedErases();
  }
  HWND h = 0;
};

TEST_F(PaintTest, UpdateRegionsGrowAndShrink) {
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  RECT a{10, 10, 50, 50}, b{40, 40, 80, 60};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  EXPECT_TRUE(GetUpdateRect(h, &r, FALSE));
  EXPECT_EQ(r, (RECT{10, 10, 80, 60}));
  Region region;
  ASSERT_TRUE(GetWindowUpdateRegion(h, &region));
  EXPECT_TRUE(region.Contains(45, 45));
  // (70, 20) lies inside the bounding box but in neither rectangle, while (45, 45) lies in both.
  EXPECT_FALSE(region.Contains(70, 20));  // a union, not the box
  ValidateRect(h, &a);
  GetUpdateRect(h, &r, FALSE);
  // What remains is 50..80 by 40..60 plus 40..50 by 50..60, whose bounding box is still all of b.
  EXPECT_EQ(r, (RECT{40, 40, 80, 60}));  // b less a: an L shape
  GetWindowUpdateRegion(h, &region);
  EXPECT_FALSE(region.Contains(45, 45));
  EXPECT_TRUE(region.Contains(45, 55));
  // Outside the client area nothing is kept.
  ValidateRect(h, nullptr);
  RECT outside{1000, 1000, 1100, 1100};
  InvalidateRect(h, &outside, FALSE);
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
}

TEST_F(PaintTest, BeginPaintGivesThePaintRectangleAndErasesWhenAsked) {
  // Static because the hook lambda captures nothing; the count is set back to zero for repeated
  // runs in one process.
  static PAINTSTRUCT seen;
  static int paints;
  paints = 0;
  Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* res) {
    if (msg == WM_PAINT) {
      ++paints;
      BeginPaint(hwnd, &seen);
      EndPaint(hwnd, &seen);
      *res = 0;
      return true;
    }
    // WM_ERASEBKGND is not taken here, so the default handling does the erase.
    return false;
  };
  RECT a{10, 20, 30, 40};
  InvalidateRect(h, &a, TRUE);
  // UpdateWindow paints at once, without the queue.
  UpdateWindow(h);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(seen.rcPaint, a);
  EXPECT_FALSE(seen.fErase);  // DefWindowProc erased with the class brush
  auto erases = RecordedErases();
  ASSERT_EQ(erases.size(), 1u);
  EXPECT_EQ(erases[0].hwnd, h);
  EXPECT_EQ(erases[0].brush, static_cast<HBRUSH>(COLOR_WINDOW + 1));
  // The erase covers the invalidated rectangle, not the whole client area.
  EXPECT_EQ(erases[0].rect, a);
  // The order: WM_PAINT, then WM_ERASEBKGND from inside BeginPaint.
  auto seq = Sequence({WM_PAINT, WM_ERASEBKGND});
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_EQ(seq[1].second, static_cast<UINT>(WM_ERASEBKGND));
  // Nothing left to paint.
  UpdateWindow(h);
  EXPECT_EQ(paints, 1);
  // An invalidation without erase leaves fErase false and sends no WM_ERASEBKGND.
  Log().clear();
  InvalidateRect(h, nullptr, FALSE);
  automation::RunUntilIdle();
  // This paint came through the message queue, unlike the first one, which UpdateWindow sent
  // directly.
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(CountOf(h, WM_ERASEBKGND), 0u);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(seen.rcPaint, c);
}

TEST_F(PaintTest, WindowWhoseEraseAnswersZeroGetsFEraseTrue) {
  static PAINTSTRUCT seen;
  Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* res) {
    // Answering zero says the background was not erased, so BeginPaint hands that job on to the
    // painter through fErase.
    if (msg == WM_ERASEBKGND) {
      *res = 0;
      return true;
    }
    if (msg == WM_PAINT) {
      BeginPaint(hwnd, &seen);
      EndPaint(hwnd, &seen);
      *res = 0;
      return true;
    }
    return false;
  };
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  EXPECT_TRUE(seen.fErase);
}

TEST_F(PaintTest, TopLevelSurfaceFollowsTheWindowSize) {
  auto s = WindowSurface(h);
  ASSERT_TRUE(s);
  // The surface covers the whole window, frame included, not just the client area.
  EXPECT_EQ(s->width, 300);
  EXPECT_EQ(s->height, 200);
  uint64_t gen = WindowGeometryGeneration();
  // Empties the update region first, so the rectangle found after the resize can come from the
  // resize alone.
  ValidateRect(h, nullptr);
  SetWindowPos(h, 0, 0, 0, 350, 260, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_GT(WindowGeometryGeneration(), gen);
  auto s2 = WindowSurface(h);
  EXPECT_EQ(s2->width, 350);
  EXPECT_EQ(s2->height, 260);
  RECT r;
  EXPECT_TRUE(GetUpdateRect(h, &r, FALSE));  // a new surface repaints everything
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(r, c);
  // Children draw into their top-level window's surface.
  HWND child = CreateWindowExA(0, "PaintWin", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, h, 1, 0, 0);
  EXPECT_EQ(WindowSurface(child), s2);
}

TEST_F(PaintTest, ASurfaceIsMadeWhenTheWindowIsFirstDrawnOrRead) {
  // A hidden window resized before anything drew into it has no pixels;
  // they are made, white and of its last size, by the first reader or
  // drawer, and a new size drops them again.
  struct Case {
    const char* name;
    void (*first)(HWND);
  } cases[] = {
      {"a window DC", [](HWND w) { ReleaseDC(w, GetDC(w)); }},
      {"a screenshot", [](HWND) { ComposeScreen(); }},
      {"the window's surface", [](HWND w) { WindowSurface(w); }},
  };
  for (const Case& k : cases) {
    HWND w = MakeTopLevel("PaintWin", "Lazy", RECT{10, 10, 110, 60}, WS_POPUP);
    SetWindowPos(w, 0, 0, 0, 140, 90, SWP_NOMOVE | SWP_NOZORDER);
    // Reads the field directly, because calling WindowSurface would make the surface and hide what
    // is being checked.
    EXPECT_FALSE(wm::Get(w)->surface) << k.name;
    // Shown so that the screenshot case has a visible window to read.
    ShowWindow(w, SW_SHOWNA);
    k.first(w);
    auto made = wm::Get(w)->surface;
    ASSERT_TRUE(made) << k.name;
    EXPECT_EQ(made->width, 140) << k.name;
    EXPECT_EQ(made->height, 90) << k.name;
    for (uint32_t p : made->pixels) ASSERT_EQ(p, 0x00FFFFFFu) << k.name;
    EXPECT_EQ(WindowSurface(w), made) << k.name;  // made once
    SetWindowPos(w, 0, 0, 0, 60, 50, SWP_NOMOVE | SWP_NOZORDER);
    // 140 x 90 to 60 x 50 drops the old pixels, and the next call makes a surface of the new size.
    EXPECT_FALSE(wm::Get(w)->surface) << k.name;
    EXPECT_EQ(WindowSurface(w)->width, 60) << k.name;
    DestroyWindow(w);
  }
}

TEST_F(PaintTest, TargetRoutineClipsChildrenToTheirVisibleRegion) {
  // A popup without a frame at (0, 0), so its surface, client and screen coordinates agree.
  HWND p = MakeTopLevel("PaintWin", "Parent", RECT{0, 0, 300, 300}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND low = CreateWindowExA(0, "PaintWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 100, 100, p, 1, 0, 0);
  HWND high = CreateWindowExA(0, "PaintWin", "", WS_CHILD | WS_VISIBLE, 60, 60, 100, 100, p, 2, 0, 0);
  WindowTargetProc proc = GetWindowTargetProc();
  ASSERT_NE(proc, nullptr);
  WindowDrawTarget t;
  ASSERT_TRUE(proc(low, false, &t));
  EXPECT_EQ(t.surface, WindowSurface(p));
  // The origin is the child's place in the parent's surface, and the visible region uses surface
  // coordinates too: low covers 10..110 both ways, high 60..160.
  EXPECT_EQ(t.origin, (POINT{10, 10}));
  EXPECT_TRUE(t.visible.Contains(20, 20));
  EXPECT_FALSE(t.visible.Contains(70, 70));   // under the sibling above
  EXPECT_FALSE(t.visible.Contains(150, 20));  // outside its own rectangle
  ASSERT_TRUE(proc(p, false, &t));
  EXPECT_FALSE(t.visible.Contains(20, 20));  // WS_CLIPCHILDREN
  EXPECT_TRUE(t.visible.Contains(200, 20));
  ASSERT_TRUE(proc(high, false, &t));
  EXPECT_TRUE(t.visible.Contains(70, 70));
  ShowWindow(high, SW_HIDE);
  // A hidden window has nowhere to draw, and the routine says so by returning false.
  EXPECT_FALSE(proc(high, false, &t));
  // A child sticking out of its parent is cut at the parent's client area.
  HWND out = CreateWindowExA(0, "PaintWin", "", WS_CHILD | WS_VISIBLE, 250, 250, 100, 100, p, 3, 0, 0);
  ASSERT_TRUE(proc(out, false, &t));
  // The child spans 250..350 but its parent ends at 300, so 299 is the last pixel left to it.
  EXPECT_TRUE(t.visible.Contains(299, 299));
  EXPECT_FALSE(t.visible.Contains(300, 300));
}

TEST_F(PaintTest, ComposeScreenStacksSurfacesBottomFirst) {
  SetDesktopColor(0x00336699);
  HWND back = MakeTopLevel("PaintWin", "Back", RECT{0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  HWND front = MakeTopLevel("PaintWin", "Front", RECT{100, 100, 300, 300}, WS_POPUP | WS_VISIBLE);
  // The fixture's window also covers (150, 150), so it is taken out of the picture.
  ShowWindow(h, SW_HIDE);
  automation::RunUntilIdle();  // paints: the class brush is white
  // Filled after the pending paints have run, or a later erase would turn the areas white again.
  FillWindowArea(back, true, RECT{0, 0, 200, 200}, RGB(255, 0, 0));
  FillWindowArea(front, true, RECT{0, 0, 200, 200}, RGB(0, 0, 255));
  Surface screen = ComposeScreen();
  EXPECT_EQ(screen.width, 1280);
  // RGB puts red in the low byte, while a surface pixel has it at bits 16 to 23, so RGB(255, 0, 0)
  // reads back as 0x00FF0000.
  EXPECT_EQ(screen.At(50, 50), 0x00FF0000u);
  EXPECT_EQ(screen.At(150, 150), 0x000000FFu);  // the front window covers the back one
  EXPECT_EQ(screen.At(250, 50), 0x00336699u);
  BringWindowToTop(back);
  screen = ComposeScreen();
  // Each window keeps its pixels while covered, so the back window shows its red without painting
  // again.
  EXPECT_EQ(screen.At(150, 150), 0x00FF0000u);
}

TEST_F(PaintTest, HostDrawsCaptionColoursByActivation) {
  HWND other = MakeTopLevel("PaintWin", "Other", RECT{500, 100, 700, 300});
  automation::RunUntilIdle();
  // Samples the middle of the window three rows below the top frame, inside the caption band.
  auto caption = [](HWND w) {
    auto s = WindowSurface(w);
    int f = GetSystemMetrics(SM_CXFRAME);
    return s->At(s->width / 2, f + 3);
  };
  // Swaps a COLORREF, red in the low byte, into the surface's order with blue in the low byte.
  auto toPixel = [](COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
  };
  EXPECT_EQ(caption(other), toPixel(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(caption(h), toPixel(GetSysColor(COLOR_INACTIVECAPTION)));
  SetActiveWindow(h);
  // No messages are pumped after SetActiveWindow, so both captions must show their new colours
  // without waiting for the queue.
  EXPECT_EQ(caption(h), toPixel(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(caption(other), toPixel(GetSysColor(COLOR_INACTIVECAPTION)));
}

}  // namespace
}  // namespace host

namespace host {
namespace {

using namespace testing_support;

// Needs no shared window: its test makes a frameless popup, whose client area is the full 300 x
// 200.
class PaintRegionTest : public WindowTest {};

TEST_F(PaintRegionTest, RegionObjectsInvalidateAndReportTheUpdateRegion) {
  RegisterTestClass("RgnWin");
  HWND h = MakeTopLevel("RgnWin", "R", RECT{0, 0, 300, 200}, WS_POPUP | WS_VISIBLE);
  automation::RunUntilIdle();
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  // GetUpdateRgn copies the update region into probe and returns its kind: 1 for empty, 2 for a
  // single rectangle, 3 for anything more complex.
  EXPECT_EQ(GetUpdateRgn(h, probe, FALSE), 1);  // nothing to paint
  HRGN a = CreateRectRgn(10, 10, 20, 20);
  HRGN b = CreateRectRgn(50, 50, 60, 70);
  InvalidateRgn(h, a, FALSE);
  EXPECT_EQ(GetUpdateRgn(h, probe, FALSE), 2);
  InvalidateRgn(h, b, FALSE);
  EXPECT_EQ(GetUpdateRgn(h, probe, FALSE), 3);
  EXPECT_TRUE(PtInRegion(probe, 55, 65));
  // (30, 30) lies in the gap between the two rectangles, which a bounding box would have filled.
  EXPECT_FALSE(PtInRegion(probe, 30, 30));
  ValidateRgn(h, a);
  RECT box;
  GetUpdateRect(h, &box, FALSE);
  EXPECT_EQ(box, (RECT{50, 50, 60, 70}));
  // A null region stands for the whole client area.
  InvalidateRgn(h, 0, FALSE);
  GetUpdateRect(h, &box, FALSE);
  EXPECT_EQ(box, (RECT{0, 0, 300, 200}));
  // Invalidating did not hand the regions over, so the test still owns and deletes all three.
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(probe);
}

}  // namespace
}  // namespace host
