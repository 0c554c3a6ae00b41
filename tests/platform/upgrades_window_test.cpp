// The upgrades window: the layout of the offers, the areas under the mouse,
// the highlight that follows the mouse, clicks that change pages or close
// the window, and the pages of the German interface.
#include <gtest/gtest.h>

#include <string>

#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/gdi.h"
#include "host/gdi/bitmap.h"
#include "host/kernel/profile.h"
#include "host/user/paint.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "platform/upgrades_window.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

// Checks the upgrades window at two levels. The plain tests call the layout and hit-test functions
// directly, with no window open. The fixture tests open the window, feed it mouse input through
// the host's automation and compare sampled client pixels with the page bitmaps. The area lists,
// the current page and the walk's drawing flag are state outside the tests, so the order of
// layout, open and reset calls matters. Coordinates in the window tests rely on the index page
// being laid out for four offers.
constexpr uint32_t kPageWhite = 0xFFFFFF;
constexpr uint32_t kPageBlack = 0x000000;

// Resets the upgrades window on both sides of each test, because the page byte and the hover live
// outside the fixture. The base fixture is set up first and torn down last, so both resets run
// while it is in place.
class UpgradesTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetUpgradesWindowForTesting();
  }
  void TearDown() override {
    ResetUpgradesWindowForTesting();
    ResetTextTablesForTesting();
    WindowFixture::TearDown();
  }
  // Loads a page's bitmap straight from the resources, giving a reference that does not pass
  // through the window's own drawing. The pixels are read before the bitmap is deleted; if loading
  // fails, the surface comes back as constructed.
  static host::Surface PagePixels(int id) {
    host::Surface s;
    host::HBITMAP b = host::LoadBitmap(0, host::MAKEINTRESOURCE(static_cast<host::WORD>(id)));
    if (b) host::GetBitmapPixels(b, &s);
    host::DeleteObject(b);
    return s;
  }
  // A pixel of the window's client area as 0x00RRGGBB.
  static uint32_t Shown(int x, int y) {
    WindowRecord* w = UpgradesWindow();
    // With no window the result has its top byte set, which no masked picture pixel can equal, so
    // every compared sample counts as a mismatch.
    if (!w) return 0xFF000000u;
    host::HDC dc = host::GetDC(w->window);
    const host::COLORREF c = host::GetPixel(dc, x, y);
    host::ReleaseDC(w->window, dc);
    // A COLORREF keeps red in the low byte and blue in the third, so those two swap places and
    // green stays: 0x000000FF, pure red, becomes 0xFF0000.
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // Sample points of the client that differ from the page's picture.
  static int MismatchesWith(const host::Surface& page) {
    int wrong = 0;
    // Samples a coarse grid, x = 3, 32, 61... and y = 2, 25, 48..., so a result of 0 means
    // agreement at those points, not at every pixel.
    for (int y = 2; y < page.height; y += 23)
      for (int x = 3; x < page.width; x += 29) wrong += Shown(x, y) != (page.At(x, y) & 0xFFFFFF);
    return wrong;
  }
  // ASSERT_NE can only be used in a function returning void, so tests fetch the window through
  // UpgradesWindow() afterwards.
  static void Open() {
    OpenUpgradesWindow();
    ASSERT_NE(UpgradesWindow(), nullptr);
    host::automation::RunUntilIdle();
  }
  static void MoveTo(int x, int y) {
    host::automation::MouseMove(host::automation::ClientToScreenPoint(UpgradesWindow()->window, host::POINT{x, y}));
    host::automation::RunFor(120'000);  // the hover pass runs every 50 ms
  }
  static void ClickAt(int x, int y) {
    host::automation::ClickClient(UpgradesWindow()->window, host::POINT{x, y});
    host::automation::RunFor(120'000);
  }
};

// Each offer owns two neighbouring records, the picture at 2n and the label at 2n + 1, followed by
// the close area at 8 and the end record at 9. One or two offers start at 63 and stand 100 apart;
// three or four start at 50 and stand 86 apart, so the fourth is at 50 + 3 * 86 = 308.
TEST(UpgradeOffers, ThePairsStandByTheirCountAndTheRestAreHidden) {
  struct Case {
    int count;
    int y[4];  // 0: hidden
  };
  const Case cases[] = {
      {1, {63, 0, 0, 0}},
      {2, {63, 163, 0, 0}},
      {3, {50, 136, 222, 0}},
      {4, {50, 136, 222, 308}},
  };
  for (const Case& c : cases) {
    LayoutUpgradeOffers(c.count);
    const UpgradeHotspot* list = UpgradeHotspots(0);
    for (int n = 0; n < 4; ++n) {
      const UpgradeHotspot& picture = list[2 * n];
      const UpgradeHotspot& label = list[2 * n + 1];
      if (c.y[n]) {
        EXPECT_EQ(picture.kind, kHotspotPage) << c.count << " offers, pair " << n + 1;
        EXPECT_EQ(label.kind, kHotspotPage);
        EXPECT_EQ(picture.y, c.y[n]) << c.count << " offers, pair " << n + 1;
        EXPECT_EQ(label.y, c.y[n]);
        EXPECT_EQ(picture.page, n + 1);
        EXPECT_EQ(label.page, n + 1);
        EXPECT_EQ(picture.x, 75);
        EXPECT_EQ(picture.width, 55);
        EXPECT_EQ(label.x, 143);
        EXPECT_EQ(label.width, 122);
        EXPECT_EQ(label.height, 14);
      } else {
        EXPECT_EQ(picture.kind, kHotspotHidden) << c.count << " offers, pair " << n + 1;
        EXPECT_EQ(label.kind, kHotspotHidden);
      }
    }
    EXPECT_EQ(list[8].kind, kHotspotClose) << "the close area stays";
    EXPECT_EQ(list[9].kind, kHotspotEnd);
  }
  // Above four changes nothing; none asks how many offer pictures exist.
  LayoutUpgradeOffers(3);
  // The layout for three is still in force, so the fourth pair stays hidden; had 5 been taken as
  // 4, record 6 would be a page area.
  LayoutUpgradeOffers(5);
  EXPECT_EQ(UpgradeHotspots(0)[6].kind, kHotspotHidden);
  EXPECT_EQ(CountUpgradeOffers(), 4) << "pictures 6001-6004 are in the resources";
  LayoutUpgradeOffers(0);
  EXPECT_EQ(UpgradeHotspots(0)[6].kind, kHotspotPage);
  EXPECT_EQ(UpgradeHotspots(0)[6].y, 308);
}

// Right and bottom edges count as inside: the first picture reaches 75 + 55 = 130 and 50 + 55 =
// 105, so (130, 105) hits and x = 131 misses. A miss yields the list's end record rather than
// null; only a null list gives null.
TEST(UpgradeOffers, TheAreaUnderAPointIncludesItsEdgesAndSkipsHiddenOnes) {
  LayoutUpgradeOffers(3);
  const UpgradeHotspot* list = UpgradeHotspots(0);
  struct Case {
    int x, y;
    int index;  // into the list; 9 the end record
  };
  const Case cases[] = {
      {75, 50, 0},    {130, 105, 0}, {74, 50, 9},   {131, 60, 9},  {143, 136, 3},
      {265, 150, 3},  {266, 150, 9}, {100, 320, 9},  // the fourth pair is hidden
      {0, 350, 8},    {70, 368, 8},  {71, 360, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpgradeHotspotAt(list, c.x, c.y), &list[c.index]) << c.x << "," << c.y;
  }
  const UpgradeHotspot* offer = UpgradeHotspots(2);
  EXPECT_EQ(UpgradeHotspotAt(offer, 10, 355)->page, 0) << "back";
  EXPECT_EQ(UpgradeHotspotAt(offer, 200, 360)->page, kUpgradesOrderPage) << "order";
  EXPECT_EQ(UpgradeHotspotAt(UpgradeHotspots(kUpgradesOrderPage), 10, 355)->kind, kHotspotEnd);
  EXPECT_EQ(UpgradeHotspots(6), nullptr);
  EXPECT_EQ(UpgradeHotspotAt(nullptr, 0, 0), nullptr);
  // The layout outlives this test, and no fixture resets it here, so the four-offer layout is put
  // back for whatever runs next.
  LayoutUpgradeOffers(4);
}

TEST_F(UpgradesTest, PagesShowTheirBitmapsAndTheGermanOnesInGerman) {
  for (int page = 0; page < kUpgradesPageCount; ++page) EXPECT_EQ(UpgradePageBitmap(page), 6000 + page);
  EXPECT_EQ(UpgradePageBitmap(kUpgradesOrderPage), 6010);
  EXPECT_EQ(UpgradePageBitmap(6), 0);
  // No language chosen in the preferences: the country chooses it.  The
  // country goes again with the test (win.ini lives for the whole run).
  Preferences().SetLanguage(0);
  host::WriteProfileString("intl", "iCountry", "49");
  // A destructor does the cleanup so that it also runs when an ASSERT leaves the test early.
  // Writing a null value removes the key.
  struct CountryBack {
    ~CountryBack() { host::WriteProfileString("intl", "iCountry", nullptr); }
  } countryBack;
  InitLanguage();
  ASSERT_EQ(LanguageBase(), 300);
  for (int page = 0; page < kUpgradesPageCount; ++page) EXPECT_EQ(UpgradePageBitmap(page), 6100 + page);
  EXPECT_EQ(UpgradePageBitmap(kUpgradesOrderPage), 6110);
  Open();
  EXPECT_EQ(MismatchesWith(PagePixels(6100)), 0) << "the German index page";
  // Shows that the sample grid can tell the two languages apart, which gives the zero above its
  // meaning.
  EXPECT_GT(MismatchesWith(PagePixels(6000)), 0);
}

TEST_F(UpgradesTest, TheWindowOpensOnTheIndexPage) {
  // A page left over from earlier must not survive opening; the byte is expected to be 0 again
  // below.
  UpgradesPage() = 3;
  Open();
  WindowRecord* w = UpgradesWindow();
  EXPECT_EQ(w, DialogWindow());
  EXPECT_EQ(host::WindowText(w->window), kUpgradesTitle);
  const host::RECT client = ClientOnScreen(w->window);
  EXPECT_EQ(client.right - client.left, kUpgradesWidth);
  EXPECT_EQ(client.bottom - client.top, kUpgradesHeight);
  EXPECT_EQ(UpgradesPage(), 0);
  EXPECT_EQ(MismatchesWith(PagePixels(6000)), 0);
}

TEST_F(UpgradesTest, MovingBetweenAreasMovesTheHighlight) {
  Open();
  const host::Surface index = PagePixels(6000);
  // The first offer's picture (75, 50, 55 x 55), then the second's label
  // (143, 136, 122 x 14): the frame's inner ring is the text colour.
  const int firstX = 74, firstY = 70, secondX = 200, secondY = 135;
  ASSERT_EQ(Shown(firstX, firstY), index.At(firstX, firstY) & 0xFFFFFF);
  MoveTo(100, 70);
  EXPECT_EQ(UpgradesHoverPoint().x, 100);
  EXPECT_EQ(UpgradesHoverPoint().y, 70);
  EXPECT_EQ(Shown(firstX, firstY), kPageBlack) << "the first area is framed";
  EXPECT_EQ(Shown(firstX - 1, firstY), kPageWhite) << "a ring of the background outside";
  EXPECT_EQ(Shown(secondX, secondY), index.At(secondX, secondY) & 0xFFFFFF);
  MoveTo(200, 140);
  EXPECT_EQ(Shown(firstX, firstY), index.At(firstX, firstY) & 0xFFFFFF) << "the first frame is gone";
  EXPECT_EQ(Shown(firstX - 1, firstY), index.At(firstX - 1, firstY) & 0xFFFFFF);
  EXPECT_EQ(Shown(secondX, secondY), kPageBlack) << "the second area is framed";
  MoveTo(400, 250);
  EXPECT_EQ(MismatchesWith(index), 0) << "outside every area the page is as drawn";
}

TEST_F(UpgradesTest, AClickOnAnOfferShowsItsPageAndBackReturns) {
  Open();
  ClickAt(100, 160);  // the second offer's picture
  EXPECT_EQ(UpgradesPage(), 2);
  EXPECT_EQ(MismatchesWith(PagePixels(6002)), 0);
  // The same spot is the close area on the index page, so a second click here would close the
  // window instead of going back.
  ClickAt(30, 358);  // back
  EXPECT_EQ(UpgradesPage(), 0);
  EXPECT_EQ(MismatchesWith(PagePixels(6000)), 0);
  ClickAt(200, 310);  // the fourth offer's label
  EXPECT_EQ(UpgradesPage(), 4);
  ClickAt(120, 358);  // how to order: the page without a picture
  EXPECT_EQ(UpgradesPage(), kUpgradesOrderPage);
  int ink = 0;
  // Any sample that is not white would be a remnant of the fourth offer's picture, shown just
  // before.
  for (int y = 5; y < kUpgradesHeight; y += 40)
    for (int x = 5; x < kUpgradesWidth; x += 40) ink += Shown(x, y) != kPageWhite;
  EXPECT_EQ(ink, 0) << "the order page is erased";
  ClickAt(30, 358);
  EXPECT_EQ(UpgradesPage(), kUpgradesOrderPage) << "the order page has no areas";
  ClickAt(400, 200);
  EXPECT_NE(UpgradesWindow(), nullptr);
}

TEST_F(UpgradesTest, TheCloseAreaClosesTheWindow) {
  Open();
  ClickAt(500, 250);  // no area: nothing happens
  ASSERT_NE(UpgradesWindow(), nullptr);
  EXPECT_EQ(UpgradesPage(), 0);
  // The handle is kept because the window's record can no longer be asked for it after closing.
  host::HWND window = UpgradesWindow()->window;
  ClickAt(35, 359);
  host::automation::RunUntilIdle();
  EXPECT_EQ(UpgradesWindow(), nullptr);
  EXPECT_EQ(DialogWindow(), nullptr);
  EXPECT_FALSE(host::IsWindow(window));
}

TEST_F(UpgradesTest, TheContentRoutineDrawsOnlyWhenTheWalkDraws) {
  Open();
  WindowRecord* w = UpgradesWindow();
  // The content routine with the walk not drawing updates the hover only.
  host::HDC dc = host::GetDC(w->window);
  host::RECT all{0, 0, kUpgradesWidth, kUpgradesHeight};
  // Painting over the page by hand makes a missing redraw visible: the white stays unless the
  // content routine draws.
  host::FillRect(dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  host::ReleaseDC(w->window, dc);
  // Inside the window's port, as a walk calls it.
  CallWindowHandler(w, [] {
    uint8_t page = 0;
    Walk().drawing = 0;
    UpgradesContent(As<RoutineContainerItem>(UpgradesForm())->child, 0, 0, &page);
  });
  EXPECT_GT(MismatchesWith(PagePixels(6000)), 0) << "not drawing: the page is not drawn";
  CallWindowHandler(w, [] {
    // Page 1 differs from the window's own page 0, so the picture that appears tells which of the
    // two bytes the routine used.
    uint8_t page = 1;
    Walk().drawing = 1;
    UpgradesContent(As<RoutineContainerItem>(UpgradesForm())->child, 0, 0, &page);
    // The flag is shared with later walks, so it is put back to not drawing.
    Walk().drawing = 0;
  });
  EXPECT_EQ(MismatchesWith(PagePixels(6001)), 0) << "drawing: the page of the data's byte";
  EXPECT_EQ(UpgradesPage(), 0) << "the window's own page byte is not changed";
  host::InvalidateRect(w->window, nullptr, host::FALSE);
  // UpdateWindow paints before it returns, so the pixels can be compared without running the
  // message loop.
  host::UpdateWindow(w->window);
  EXPECT_EQ(MismatchesWith(PagePixels(6000)), 0) << "a repaint walks the form drawing";
}

}  // namespace
}  // namespace orvandel::testing
