/*
 * These tests check how a window's DC maps and clips its drawing onto a shared surface. A fake
 * window manager routine is installed for each test and answers with the surface, the origin and
 * the visible region, the last in surface coordinates. The DC uses that answer until the geometry
 * generation is bumped, so a test that moves the window changes the fake state first and bumps
 * afterwards. Drawing calls take client coordinates, while pixels are checked directly on the
 * surface.
 */
#include <gtest/gtest.h>

#include "host/gdi.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

// The window manager's side, played by the test: one window drawing into a
// 100 x 80 surface at origin (10, 20), its visible part a rectangle with a
// hole (another window lying over it).
struct FakeWindows {
  // The state is static because the routine is installed as a plain function pointer and has no
  // object to reach it through.
  static inline std::shared_ptr<Surface> surface;
  static inline POINT origin{10, 20};
  static inline Region visible;
  static inline HWND known = 0x90000001u;
  static inline int calls = 0;
  // Counts every request, including those for unknown windows, which return false and leave the
  // output untouched. For the whole window the origin moves 4 pixels up and left, from (10,20) to
  // (6,16), as if the window had a frame.
  static bool Target(HWND hwnd, bool wholeWindow, WindowDrawTarget* out) {
    ++calls;
    if (hwnd != known) return false;
    out->surface = surface;
    out->origin = wholeWindow ? POINT{origin.x - 4, origin.y - 4} : origin;
    out->visible = visible;
    return true;
  }
};

class WindowDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every value is set again because the tests change this shared state, and the bump makes sure
    // that no earlier answer is reused.
    FakeWindows::surface = std::make_shared<Surface>(100, 80, 0x00FFFFFF);
    FakeWindows::origin = POINT{10, 20};
    FakeWindows::visible = Region(RECT{10, 20, 60, 60});
    FakeWindows::visible.Subtract(RECT{30, 30, 40, 40});
    FakeWindows::calls = 0;
    previous_ = GetWindowTargetProc();
    SetWindowTargetProc(&FakeWindows::Target);
    BumpWindowGeometryGeneration();
  }
  // The window manager installs its routine once per process: give it back.
  void TearDown() override { SetWindowTargetProc(previous_); }
  WindowTargetProc previous_ = nullptr;
  // Takes surface coordinates and reads whichever surface is current, so it follows a test that
  // swaps the surface.
  uint32_t Px(int x, int y) { return FakeWindows::surface->At(x, y); }
};

TEST_F(WindowDcTest, DrawsAtTheOriginAndOnlyInsideTheVisibleRegion) {
  HDC dc = CreateWindowDC(FakeWindows::known, false, nullptr);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(WindowFromDC(dc), FakeWindows::known);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{-50, -50, 200, 200};
  FillRect(dc, &all, red);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(Px(x, y), FakeWindows::visible.Contains(x, y) ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
  // Client (0,0) is surface (10,20).
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  // Client (25,15) is surface (35,35), which lies inside the hole from 30 to 40.
  EXPECT_EQ(GetPixel(dc, 25, 15), CLR_INVALID);  // in the hole
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  // The box is in client coordinates: 10,20,60,60 less the origin (10,20). The hole doesn't shrink
  // it but makes the region complex.
  EXPECT_EQ(box, (RECT{0, 0, 50, 40}));
  DeleteObject(red);
  EXPECT_EQ(ReleaseWindowDC(dc), 1);
  EXPECT_EQ(ReleaseWindowDC(dc), 0);
  EXPECT_EQ(WindowFromDC(dc), 0u);
}

TEST_F(WindowDcTest, PaintClipLimitsDrawingInClientCoordinates) {
  Region paint(RECT{5, 5, 15, 10});
  HDC dc = CreateWindowDC(FakeWindows::known, false, &paint);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, blue);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      // The paint rectangle 5,5,15,10 moved by the origin (10,20) gives 15,25,25,30 on the
      // surface.
      bool inside = x >= 15 && x < 25 && y >= 25 && y < 30;
      ASSERT_EQ(Px(x, y), inside ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
    }
  DeleteObject(blue);
  ReleaseWindowDC(dc);
}

TEST_F(WindowDcTest, AsksForTheTargetAgainOnlyAfterGeometryChanged) {
  HDC dc = CreateWindowDC(FakeWindows::known, false, nullptr);
  // Taken after the DC is created, so requests made during creation don't count.
  int calls = FakeWindows::calls;
  SetPixel(dc, 1, 1, RGB(0, 0, 0));
  SetPixel(dc, 2, 1, RGB(0, 0, 0));
  EXPECT_EQ(FakeWindows::calls, calls);
  EXPECT_EQ(Px(11, 21), 0u);
  // The window moves: the same DC now draws at the new place.
  FakeWindows::origin = POINT{40, 40};
  FakeWindows::visible = Region(RECT{40, 40, 90, 70});
  BumpWindowGeometryGeneration();
  SetPixel(dc, 1, 1, RGB(0, 255, 0));
  EXPECT_EQ(FakeWindows::calls, calls + 1);
  EXPECT_EQ(Px(41, 41), 0x00FF00u);
  // The old pixel stays: moving the window redirects later drawing but does not carry earlier
  // pixels along.
  EXPECT_EQ(Px(11, 21), 0u);
  ReleaseWindowDC(dc);
}

TEST_F(WindowDcTest, WholeWindowDcAndUnknownWindows) {
  HDC whole = CreateWindowDC(FakeWindows::known, true, nullptr);
  SetPixel(whole, 10, 10, RGB(0, 0, 0));  // (6,16) + (10,10)
  EXPECT_EQ(Px(16, 26), 0u);
  ReleaseWindowDC(whole);
  // Turns the one drawn pixel white again, so the loop below can expect a wholly white surface.
  FakeWindows::surface->At(16, 26) = 0xFFFFFF;
  HDC unknown = CreateWindowDC(0x90000002u, false, nullptr);
  ASSERT_NE(unknown, 0u);
  RECT r{0, 0, 10, 10};
  // An unknown window still gets a usable DC: the fill reports success but reaches no pixel, and
  // reading gives CLR_INVALID.
  EXPECT_NE(FillRect(unknown, &r, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(GetPixel(unknown, 1, 1), CLR_INVALID);
  for (uint32_t p : FakeWindows::surface->pixels) ASSERT_EQ(p, 0xFFFFFFu);
  ReleaseWindowDC(unknown);
}

TEST_F(WindowDcTest, BrushOriginIsRelativeToTheDcOrigin) {
  // A hatch's lines fall at the same client positions wherever the window is.
  HDC dc = CreateWindowDC(FakeWindows::known, false, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  RECT r{0, 0, 16, 4};
  FillRect(dc, &r, hatch);
  std::vector<int> columns;
  for (int x = 0; x < 16; ++x)
    if (GetPixel(dc, x, 0) == 0) columns.push_back(x);
  // The move of 3 pixels across is not a multiple of the 8-pixel hatch, so a pattern tied to the
  // surface would show up in different client columns.
  FakeWindows::origin = POINT{13, 21};
  FakeWindows::visible = Region(RECT{13, 21, 63, 61});
  // A blank surface keeps the lines of the first fill from being read as those of the second.
  FakeWindows::surface = std::make_shared<Surface>(100, 80, 0x00FFFFFF);
  BumpWindowGeometryGeneration();
  FillRect(dc, &r, hatch);
  std::vector<int> moved;
  for (int x = 0; x < 16; ++x)
    if (GetPixel(dc, x, 0) == 0) moved.push_back(x);
  EXPECT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns, moved);
  DeleteObject(hatch);
  ReleaseWindowDC(dc);
}

}  // namespace
}  // namespace host
