// The status bar: its place at the parent's bottom, parts and their texts,
// the simple mode, owner-drawn parts and what is drawn.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/user/controls.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Drives a status bar child window by its messages and checks it both by the values they return
// and by the pixels of its image. The fixture makes a parent and a bar for each test, and its
// helpers wrap message arguments in blocks that live until the send returns. COLORREF keeps red in
// the low byte but the image has it in bits 16 to 23, so colours are swapped before comparing. The
// message loop runs until idle before an image is taken, so that waiting paints are in it.
uint32_t Pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

class StatusBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("StatusParent");
    parent_ = MakeTopLevel("StatusParent", "Frame", RECT{0, 0, 500, 300});
    // The bar's window class comes from this call, so it has to run before the bar is created.
    InitCommonControls();
    // Position and size are all zero: the bar works out its own rectangle from the parent.
    bar_ = CreateWindowExA(0, "msctls_statusbar32", "", WS_CHILD | WS_VISIBLE | 0x10, 0, 0, 0, 0, parent_, 1100, 0, 0);
    automation::RunUntilIdle();
  }

  // Each edge is the right end of a part in client pixels, and -1 reaches to the bar's end. The
  // block holds eight values, so eight edges is the limit; {100, 250, -1} copies 12 bytes and
  // sends a count of 3.
  void SetParts(std::vector<int32_t> edges) {
    MessageBlock<std::array<int32_t, 8>> block;
    std::memcpy(block->data(), edges.data(), 4 * edges.size());
    EXPECT_EQ(SendMessageA(bar_, SB_SETPARTS, static_cast<WPARAM>(edges.size()), block.lparam()), TRUE);
  }

  void SetText(WPARAM part, const std::string& text) {
    SpaceString s(text);
    EXPECT_EQ(SendMessageA(bar_, SB_SETTEXT, part, s.lparam()), TRUE);
  }

  RECT PartRect(int part) {
    MessageBlock<RECT> r;
    SendMessageA(bar_, SB_GETRECT, static_cast<WPARAM>(part), r.lparam());
    return *r;
  }

  // Text-coloured pixels inside a rectangle of the bar's image.
  static int Ink(const Surface& img, RECT r) {
    // The loops are clipped to the image, so a rectangle reaching past it is cut and an empty one
    // gives 0. Only exact matches count; a blended pixel at a glyph's edge adds nothing.
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(img.height, static_cast<int>(r.bottom)); ++y) {
      for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(img.width, static_cast<int>(r.right)); ++x) {
        n += img.At(x, y) == Pixel(GetSysColor(COLOR_BTNTEXT));
      }
    }
    return n;
  }

  HWND parent_ = 0;
  HWND bar_ = 0;
};

TEST_F(StatusBarTest, SitsAtTheParentsBottomAndFollowsItsSize) {
  ASSERT_NE(bar_, 0u);
  RECT pc, br;
  GetClientRect(parent_, &pc);
  GetWindowRect(bar_, &br);
  POINT origin{0, 0};
  ClientToScreen(parent_, &origin);
  EXPECT_EQ(br.bottom, origin.y + pc.bottom);
  EXPECT_EQ(br.left, origin.x);
  EXPECT_EQ(br.right - br.left, pc.right);
  EXPECT_GT(br.bottom - br.top, 10);
  int height = br.bottom - br.top;
  // The parent passes its WM_SIZE on; the bar takes its place again.
  SetWindowPos(parent_, 0, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
  // Both size arguments are 0, so the bar can only get its new width from the parent's client
  // area. SWP_NOMOVE left the parent in place, which keeps origin valid for the check.
  SendMessageA(bar_, WM_SIZE, 0, 0);
  GetClientRect(parent_, &pc);
  GetWindowRect(bar_, &br);
  EXPECT_EQ(br.bottom, origin.y + pc.bottom);
  EXPECT_EQ(br.right - br.left, pc.right);
  EXPECT_EQ(br.bottom - br.top, height);
  // A larger minimum height makes a taller bar.
  SendMessageA(bar_, SB_SETMINHEIGHT, 40, 0);
  SendMessageA(bar_, WM_SIZE, 0, 0);
  GetWindowRect(bar_, &br);
  EXPECT_GT(br.bottom - br.top, 40);
  // CreateStatusWindow makes the same class.
  HWND other = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Ready", parent_, 7);
  ASSERT_NE(other, 0u);
  EXPECT_EQ(WindowClassName(other), "msctls_statusbar32");
  EXPECT_EQ(WindowText(other), "Ready");
  EXPECT_EQ(GetDlgCtrlID(other), 7);
}

TEST_F(StatusBarTest, PartsTextsAndRectangles) {
  SetParts({100, 250, -1});
  MessageBlock<std::array<int32_t, 8>> out;
  EXPECT_EQ(SendMessageA(bar_, SB_GETPARTS, 8, out.lparam()), 3);
  EXPECT_EQ((*out)[0], 100);
  EXPECT_EQ((*out)[2], -1);
  RECT c;
  GetClientRect(bar_, &c);
  // A part starts 2 pixels after the edge before it: part 1 runs from 100 + 2 = 102 to 250, and
  // the -1 edge of part 2 becomes the client's right side.
  EXPECT_EQ(PartRect(0), (RECT{0, 2, 100, c.bottom}));
  EXPECT_EQ(PartRect(1), (RECT{102, 2, 250, c.bottom}));
  EXPECT_EQ(PartRect(2), (RECT{252, 2, c.right, c.bottom}));
  EXPECT_EQ(SendMessageA(bar_, SB_GETRECT, 3, MessageBlock<RECT>().lparam()), FALSE);

  SetText(0, "Left");
  SetText(2 | SBT_POPOUT, "Right");
  SpaceString nowhere("x");
  EXPECT_EQ(SendMessageA(bar_, SB_SETTEXT, 3, nowhere.lparam()), FALSE);
  SpaceString buf = SpaceString::Buffer(32);
  // The low word is the text length, 5 for "Right", and the high word the drawing type given with
  // the part number.
  LRESULT r = SendMessageA(bar_, SB_GETTEXT, 2, buf.lparam());
  EXPECT_EQ(LOWORD(static_cast<uint32_t>(r)), 5);
  EXPECT_EQ(HIWORD(static_cast<uint32_t>(r)), SBT_POPOUT);
  EXPECT_STREQ(buf.data(), "Right");
  EXPECT_EQ(LOWORD(static_cast<uint32_t>(SendMessageA(bar_, SB_GETTEXTLENGTH, 0, 0))), 4);
  EXPECT_EQ(WindowText(bar_), "Left");  // part 0 is the window text
  automation::RunUntilIdle();
  Surface img = automation::WindowImage(bar_);
  EXPECT_GT(Ink(img, PartRect(0)), 10);
  EXPECT_EQ(Ink(img, PartRect(1)), 0);
  EXPECT_GT(Ink(img, PartRect(2)), 10);
  // A sunken part has its shadow along the top, a raised one its light.
  EXPECT_EQ(img.At(50, 2), Pixel(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(img.At(300, 2), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST_F(StatusBarTest, SimpleModeShowsOneTextOverTheWholeWidth) {
  SetParts({100, 250, -1});
  // Part 0 is emptied so that any ink found later in its area can only come from the simple text.
  SetText(0, "");
  SetText(SB_SIMPLEID, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");  // wider than the first part
  automation::RunUntilIdle();
  Surface parts = automation::WindowImage(bar_);
  EXPECT_EQ(Ink(parts, RECT{0, 0, parts.width, parts.height}), 0);  // the simple text waits for simple mode
  EXPECT_EQ(parts.At(100, parts.height / 2), Pixel(GetSysColor(COLOR_BTNFACE)));  // the gap between two parts
  EXPECT_EQ(parts.At(99, parts.height / 2), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));  // part 0's right edge

  SendMessageA(bar_, SB_SIMPLE, TRUE, 0);
  EXPECT_EQ(SendMessageA(bar_, SB_ISSIMPLE, 0, 0), TRUE);
  automation::RunUntilIdle();
  Surface simple = automation::WindowImage(bar_);
  EXPECT_GT(Ink(simple, RECT{0, 0, 100, simple.height}), 10);
  EXPECT_GT(Ink(simple, RECT{100, 0, 250, simple.height}), 10);  // across the old part edges
  EXPECT_NE(simple.At(99, simple.height / 2), Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
  // Part texts set meanwhile come back with the parts.
  SetText(1, "Middle");
  SendMessageA(bar_, SB_SIMPLE, FALSE, 0);
  automation::RunUntilIdle();
  Surface back = automation::WindowImage(bar_);
  EXPECT_EQ(Ink(back, PartRect(0)), 0);
  EXPECT_GT(Ink(back, PartRect(1)), 10);
}

TEST_F(StatusBarTest, OwnerDrawnPartsAskTheParent) {
  std::vector<DRAWITEMSTRUCT> draws;
  Hook() = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (h != parent_ || m != WM_DRAWITEM) return false;
    if (auto d = FromLParam<DRAWITEMSTRUCT>(l)) draws.push_back(*d);
    *r = TRUE;
    return true;
  };
  SetParts({120, -1});
  // Sent directly and not through SetText: with SBT_OWNERDRAW lParam is a plain value for the
  // owner, not text, and it returns as the SB_GETTEXT result and as itemData.
  SendMessageA(bar_, SB_SETTEXT, 1 | SBT_OWNERDRAW, 0xBEEF);
  EXPECT_EQ(SendMessageA(bar_, SB_GETTEXT, 1, 0), 0xBEEF);
  automation::RunUntilIdle();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().CtlID, 1100u);
  EXPECT_EQ(draws.back().itemID, 1u);
  EXPECT_EQ(draws.back().itemData, 0xBEEFu);
  EXPECT_EQ(draws.back().hwndItem, bar_);
  RECT part = PartRect(1);
  EXPECT_GE(draws.back().rcItem.left, part.left);
  EXPECT_LE(draws.back().rcItem.right, part.right);
  // The hook holds a reference to draws, so it is removed before that local ends.
  Hook() = nullptr;
}

}  // namespace
}  // namespace host
