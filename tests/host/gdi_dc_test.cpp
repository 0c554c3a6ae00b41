/*
 * Exercises the state of a device context: its default objects, saving and restoring, origin
 * mapping, DIB section memory, and the system colours used for edges and controls. Tests either
 * query the DC or draw into a DibCanvas and read its memory. Two colour orders meet here: canvas
 * pixels hold red in the high byte, a COLORREF holds it in the low byte, and PixelFromColorref
 * converts. Selected objects are put back before they are deleted, since a selected bitmap refuses
 * deletion.
 */
#include <gtest/gtest.h>

#include "host/gdi.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

TEST(GdiDc, MemoryDcStartsWithDefaultsAndCompatibleBitmapsFollowIt) {
  HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  // The default bitmap is 1 x 1 monochrome, so is a bitmap compatible with it.
  BITMAP bm;
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  GetObject(mono, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
  GetObject(colour, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHBLT);
  // A bitmap is selected into one DC at a time and is not deleted while selected.
  HGDIOBJ old = SelectObject(dc, colour);
  EXPECT_NE(old, 0u);
  HDC other = CreateCompatibleDC(0);
  // The bitmap is still selected into dc, so the second DC gets 0 and keeps its own bitmap.
  // Deletion fails for the same reason until old is selected back.
  EXPECT_EQ(SelectObject(other, colour), 0u);
  EXPECT_FALSE(DeleteObject(colour));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(colour));
  EXPECT_EQ(GetObjectType(colour), 0u);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  DeleteObject(mono);
  DeleteDC(other);
  DeleteDC(screen);
  EXPECT_TRUE(DeleteDC(dc));
  // The first call ended the handle, so a second delete has nothing to act on.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiDc, SaveAndRestoreBringBackObjectsAttributesAndOrigins) {
  DibCanvas c(10, 10);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // Levels count from 1. The pen, text colour and viewport origin change after this save, so level
  // 1 still holds the defaults.
  int first = SaveDC(c.dc);
  EXPECT_EQ(first, 1);
  SelectObject(c.dc, red);
  SetTextColor(c.dc, RGB(1, 2, 3));
  SetViewportOrgEx(c.dc, 4, 5, nullptr);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SetBkMode(c.dc, TRANSPARENT);
  SetWindowOrgEx(c.dc, 1, 1, nullptr);
  // -1 undoes the latest save alone. The background mode and window origin go back, but the
  // viewport origin (4,5) was set before that save and stays.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  POINT p;
  GetWindowOrgEx(c.dc, &p);
  EXPECT_EQ(p, (POINT{0, 0}));
  GetViewportOrgEx(c.dc, &p);
  EXPECT_EQ(p, (POINT{4, 5}));
  EXPECT_TRUE(RestoreDC(c.dc, first));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
  EXPECT_FALSE(RestoreDC(c.dc, 1));  // nothing saved any more
  // The selected bitmap survives save and restore.
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BITMAP), c.bitmap);
  // The restore to level 1 took the pen out of the DC, so it can be deleted now.
  DeleteObject(red);
}

TEST(GdiDc, OriginsMapLogicalToDevicePoints) {
  DibCanvas c(20, 20);
  c.Fill(0);
  SetViewportOrgEx(c.dc, 10, 10, nullptr);
  SetWindowOrgEx(c.dc, 2, 3, nullptr);
  // Device = logical - window origin + viewport origin, so (2,3) becomes (10,10).
  SetPixel(c.dc, 2, 3, RGB(255, 255, 255));
  EXPECT_EQ(c.At(10, 10), 0xFFFFFFu);
  POINT pts[1] = {{5, 5}};
  LPtoDP(c.dc, pts, 1);
  // x is 5 - 2 + 10 = 13 and y is 5 - 3 + 10 = 12.
  EXPECT_EQ(pts[0], (POINT{13, 12}));
  DPtoLP(c.dc, pts, 1);
  EXPECT_EQ(pts[0], (POINT{5, 5}));
  RECT box;
  GetClipBox(c.dc, &box);
  // The same mapping backwards over the 20 x 20 surface: left 0 - 10 + 2 = -8, top 0 - 10 + 3 =
  // -7, right 12, bottom 13.
  EXPECT_EQ(box, (RECT{-8, -7, 12, 13}));
}

TEST(GdiDc, DibSectionBitsAreSharedWithDrawing) {
  DibCanvas c(4, 2);
  c.At(1, 1) = 0x00ABCDEF;  // written by the program directly
  EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(0xAB, 0xCD, 0xEF));
  SetPixel(c.dc, 2, 0, RGB(1, 2, 3));
  EXPECT_EQ(c.At(2, 0), 0x00010203u);
  DIBSECTION ds;
  ASSERT_EQ(GetObject(c.bitmap, sizeof(ds), &ds), int(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmBits, static_cast<void*>(c.bits));
  EXPECT_EQ(ds.dsBmih.biBitCount, 32);
  // Four pixels of 4 bytes each.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  // An 8-bit DIB section quantises to its own colour table.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 2 * 4, 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biSize = 40;
  bmi->bmiHeader.biWidth = 4;
  bmi->bmiHeader.biHeight = 1;
  bmi->bmiHeader.biBitCount = 8;
  bmi->bmiHeader.biClrUsed = 2;
  // RGBQUAD lists blue, green, red, so the third value is the red one.
  bmi->bmiColors[0] = RGBQUAD{0, 0, 200, 0};  // dark red
  // BITMAPINFO declares a single colour entry, so the second is reached through the buffer, right
  // after the 40-byte header.
  reinterpret_cast<RGBQUAD*>(info.data() + 40)[1] = RGBQUAD{200, 0, 0, 0};  // dark blue
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(0);
  HBITMAP b8 = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(b8, 0u);
  HGDIOBJ old = SelectObject(dc, b8);
  // SetPixel returns the colour really stored: the table has no pure red, so the nearest entry,
  // red 200, comes back, and the byte in memory is that entry's index.
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 0, 0)), RGB(200, 0, 0));
  EXPECT_EQ(SetPixel(dc, 1, 0, RGB(0, 0, 255)), RGB(0, 0, 200));
  EXPECT_EQ(static_cast<uint8_t*>(bits)[0], 0);
  EXPECT_EQ(static_cast<uint8_t*>(bits)[1], 1);
  SelectObject(dc, old);
  DeleteObject(b8);
  DeleteDC(dc);
}

TEST(GdiDc, SystemColoursFrameControlsAndEdges) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // Asking twice gives the same shared brush, which is why the test does not delete it.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  LOGBRUSH lb;
  GetObject(face, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  DibCanvas c(20, 20);
  c.Fill(0x123456);
  // A system colour index plus one stands for its brush.
  RECT r{0, 0, 20, 20};
  FillRect(c.dc, &r, HBRUSH(COLOR_WINDOW + 1));
  EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
  RECT e{2, 2, 12, 12};
  DrawEdge(c.dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
  // A sunken edge is two lines thick, and BF_ADJUST shrinks the rectangle by them: 2 + 2 = 4 and
  // 12 - 2 = 10.
  EXPECT_EQ(e, (RECT{4, 4, 10, 10}));
  // The outer line runs through (2,2) and the inner one through (3,3). At the bottom right the
  // outer line is the light one, and BF_MIDDLE fills what is left inside.
  EXPECT_EQ(c.At(2, 2), PixelFromColorref(GetSysColor(COLOR_3DSHADOW)));
  EXPECT_EQ(c.At(3, 3), PixelFromColorref(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(c.At(11, 11), PixelFromColorref(GetSysColor(COLOR_3DHIGHLIGHT)));
  EXPECT_EQ(c.At(5, 5), PixelFromColorref(GetSysColor(COLOR_3DFACE)));
  // Check boxes: the checked one has ink of the window text colour inside.
  DibCanvas box(13, 13), boxOn(13, 13);
  RECT b{0, 0, 13, 13};
  DrawFrameControl(box.dc, &b, DFC_BUTTON, DFCS_BUTTONCHECK);
  DrawFrameControl(boxOn.dc, &b, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(box.At(6, 6), 0xFFFFFFu);
  int ink = 0;
  // The count leaves out a border of two pixels, so dark frame lines cannot pass for the check
  // mark.
  for (int y = 2; y < 11; ++y)
    for (int x = 2; x < 11; ++x) ink += boxOn.At(x, y) == PixelFromColorref(GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_GT(ink, 10);
  // Push buttons and scroll arrows show the pushed state differently.
  DibCanvas up(16, 16), down(16, 16);
  RECT a{0, 0, 16, 16};
  DrawFrameControl(up.dc, &a, DFC_SCROLL, DFCS_SCROLLUP);
  DrawFrameControl(down.dc, &a, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED);
  EXPECT_NE(up.At(0, 0), down.At(0, 0));
  RECT adj{0, 0, 16, 16};
  DrawFrameControl(up.dc, &adj, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  // DFCS_ADJUSTRECT leaves the area inside the button's two-pixel border.
  EXPECT_EQ(adj, (RECT{2, 2, 14, 14}));
  RECT grip{0, 0, 16, 16};
  EXPECT_TRUE(DrawFrameControl(up.dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  EXPECT_EQ(up.At(15, 14), PixelFromColorref(GetSysColor(COLOR_3DHIGHLIGHT)));
}

}  // namespace
}  // namespace host
