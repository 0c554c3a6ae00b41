// The about box and the upgrades window as a user sees them: a script
// chooses the Help menu's items, clicks and moves the mouse, and the
// screenshots are read at chosen pixels against the program's own pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/gdi/bitmap.h"
#include "host/gdi/png.h"
#include "listed_windows.h"
#include "program_run.h"
#include "scripted_run.h"

namespace splash_upgrades_test {
namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::FindListed;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;

// Compared only with values from Shot::At, which drops the top byte, so these constants carry none
// either.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The client origin of a window whose frame has the same width on the
// left, the right and the bottom (a caption, if any, on top).
host::POINT ClientOrigin(const ListedWindow& w, int clientWidth, int clientHeight) {
  // The caption's height never enters: the client is measured up from the bottom edge. A frame 406
  // wide around a 400 wide client gives a side of 3, so the client starts 3 right of w.x and ends
  // 3 above the window's bottom.
  const int side = (w.width - clientWidth) / 2;
  return host::POINT{w.x + side, w.y + w.height - side - clientHeight};
}

// Reads one of the program's own bitmap resources as the expected image. The pixels are fetched
// before the handle is deleted; if the load fails, the surface comes back as constructed.
host::Surface Picture(int id) {
  host::Surface s;
  host::HBITMAP b = host::LoadBitmap(0, host::MAKEINTRESOURCE(static_cast<host::WORD>(id)));
  if (b) host::GetBitmapPixels(b, &s);
  host::DeleteObject(b);
  return s;
}

struct Shot {
  host::Surface s;
  uint32_t At(int x, int y) const { return s.At(x, y) & 0xFFFFFF; }
  // Chosen points of a picture shown at `origin`, skipping the box given:
  // how many differ from the picture.
  int Mismatches(const host::Surface& picture, host::POINT origin, host::RECT skip = {0, 0, 0, 0}) const {
    int wrong = 0;
    // A sparse grid stands in for a full comparison: the steps of 19 and 23 start at (6, 4), so a
    // 400 pixel wide picture is read in 18 columns, 6 to 397.
    for (int y = 4; y < picture.height; y += 19) {
      for (int x = 6; x < picture.width; x += 23) {
        // The box is in picture coordinates and excludes its right and bottom edges, so the
        // default of four zeros skips nothing.
        if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
        wrong += At(origin.x + x, origin.y + y) != (picture.At(x, y) & 0xFFFFFF);
      }
    }
    return wrong;
  }
  // Counts the pixels that are not white in a box given in screenshot coordinates, so text is
  // detected without depending on its exact glyphs.
  int InkIn(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += At(i, j) != kWhite;
    return n;
  }
};

class SplashUpgradesTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  SplashUpgradesTest() : ScriptedRunTest("orvandel-splash-upgrades") {}
  Shot Read(const std::string& name) const {
    Shot shot;
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value. After a failed read the test goes on with the shot as it stands.
    EXPECT_TRUE(host::ReadSurfacePng((dir_ / name).string(), &shot.s)) << name;
    return shot;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(SplashUpgradesTest, TheAboutBoxShowsThePictureAndStaysUntilClicked) {
  // The log lines are the labels by which the two window lists are told apart later. The first
  // list and the screenshot come after 500 of waiting without input, the second list after a click
  // inside the 400 x 408 client.
  auto run = RunScript("wait 100\n"
                       "menu \"ORVANDEL \" \"Help/About ORVANDEL ...\"\n"
                       "wait 500\n"
                       "log about\n"
                       "list\n"
                       "screenshot " + Path("about.png") + "\n"
                       "in \"ORVANDEL \" click 200 150\n"
                       "wait 100\n"
                       "log clicked\n"
                       "list\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<ListedWindow> about = ListedWindowsAfter(run.output, "about");
  const ListedWindow* splash = FindListed(about, "ORVANDEL ", "Dialog");
  // Finding the dialog also proves that the list has entries, which about.front() below relies on.
  ASSERT_NE(splash, nullptr) << run.output;
  EXPECT_EQ(about.front().title, "ORVANDEL ") << "the about box is the front window";
  EXPECT_EQ(about.front().className, "Dialog");
  // With a 1280 x 1024 screen the expected origin is (440, 305): 880 / 2 across, and 616 / 2 - 3
  // down.
  const host::POINT origin = ClientOrigin(*splash, 400, 408);
  EXPECT_EQ(origin.x, (1280 - 400) / 2) << "centred on the screen";
  EXPECT_EQ(origin.y, (1024 - 408) / 2 - 3) << "3 pixels above the centre";

  const Shot shot = Read("about.png");
  const host::Surface picture = Picture(101);
  ASSERT_EQ(picture.width, 400);
  EXPECT_EQ(shot.Mismatches(picture, origin), 0) << "the picture at the top left";
  // Below the picture: the status text at the left, the version at 370.
  EXPECT_GT(shot.InkIn(origin.x + 8, origin.y + 394, 80, 14), 30) << "Vers. 4.0.4";
  EXPECT_GT(shot.InkIn(origin.x + 370, origin.y + 394, 30, 14), 10) << "4.0.4";
  // Columns 100 to 359 lie between the two texts and must be entirely white, so neither text may
  // run into the gap.
  EXPECT_EQ(shot.InkIn(origin.x + 100, origin.y + 394, 260, 14), 0);

  const std::vector<ListedWindow> clicked = ListedWindowsAfter(run.output, "clicked");
  // An empty list would also make the dialog look closed, so it is ruled out first.
  ASSERT_FALSE(clicked.empty()) << run.output;
  EXPECT_EQ(FindListed(clicked, "ORVANDEL ", "Dialog"), nullptr) << "a click closed it";
  // The main frame has the same title as the about box; only the class name tells them apart.
  EXPECT_NE(FindListed(clicked, "ORVANDEL ", "MdiFrame"), nullptr);
}

TEST_F(SplashUpgradesTest, UpgradeShowsTheOffersAClickAnOfferAndBackTheIndex) {
  // The mouse is parked at (1200, 1000) before the window opens, so that index.png can be compared
  // without leaving out a hover frame. The last two clicks hit nearly the same spot: on the offer
  // page it leads back to the index, on the index it closes the window.
  auto run = RunScript("wait 100\n"
                       "move 1200 1000\n"
                       "menu \"ORVANDEL \" \"Help/Upgrade...\"\n"
                       "wait 100\n"
                       "log upgrades\n"
                       "list\n"
                       "screenshot " + Path("index.png") + "\n"
                       "in \"Quorin Upgrades\" move 100 70\n"
                       "wait 150\n"
                       "screenshot " + Path("hover.png") + "\n"
                       "in \"Quorin Upgrades\" click 100 160\n"
                       "wait 150\n"
                       "screenshot " + Path("offer.png") + "\n"
                       "in \"Quorin Upgrades\" click 30 358\n"
                       "wait 150\n"
                       "screenshot " + Path("back.png") + "\n"
                       "in \"Quorin Upgrades\" click 35 359\n"
                       "wait 100\n"
                       "expect-gone \"Quorin Upgrades\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<ListedWindow> listed = ListedWindowsAfter(run.output, "upgrades");
  const ListedWindow* window = FindListed(listed, "Quorin Upgrades", "Dialog");
  ASSERT_NE(window, nullptr) << run.output;
  const host::POINT origin = ClientOrigin(*window, 592, 400);
  const host::Surface index = Picture(6000), offer2 = Picture(6002);

  const Shot first = Read("index.png");
  EXPECT_EQ(first.Mismatches(index, origin), 0) << "the index page";
  // The counter-check: the same sample points do tell the two pages apart, so the match above
  // means something.
  EXPECT_GT(first.Mismatches(offer2, origin), 0);

  // The mouse over the first offer's picture (75, 50, 55 x 55): framed.
  const Shot hover = Read("hover.png");
  // The picture starts at x = 75, so the frame's left line is at 74, and white at 73 shows that it
  // is one pixel wide there.
  EXPECT_EQ(hover.At(origin.x + 74, origin.y + 70), kBlack);
  EXPECT_EQ(hover.At(origin.x + 73, origin.y + 70), kWhite);
  // The box left out covers 68 to 137 across and 44 to 111 down, which takes in the picture and
  // the frame around it.
  EXPECT_EQ(hover.Mismatches(index, origin, host::RECT{68, 44, 138, 112}), 0) << "elsewhere the page as drawn";

  // The second offer's picture leads to its page.
  const Shot offer = Read("offer.png");
  EXPECT_EQ(offer.Mismatches(offer2, origin, host::RECT{68, 44, 138, 112}), 0) << "the second offer's page";
  // Guards against a click that left the index on display.
  EXPECT_GT(offer.Mismatches(index, origin), 0);

  // Back: the index again, the mouse now over its close area.
  const Shot back = Read("back.png");
  // The box starts left of the client, but samples start at x = 6, so it drops only columns 6, 29,
  // 52 and 75 in rows 346 and 365, around the framed close area.
  EXPECT_EQ(back.Mismatches(index, origin, host::RECT{-6, 344, 76, 374}), 0) << "the index page again";
  EXPECT_EQ(back.At(origin.x + 35, origin.y + 349), kBlack) << "the close area under the mouse is framed";
}

}  // namespace
}  // namespace splash_upgrades_test
