// The Options menu's windows in the real program, through a script: Key
// Commands opens its 600 x 400 document window cascaded after the song's,
// Object Colors the floating palette whose swatches show the default table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "listed_windows.h"
#include "platform/colour_palette.h"
#include "platform/colour_table.h"
#include "program_run.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::FindListed;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;

uint32_t Rgb(const orvandel::ColourTableEntry& e) {
  return static_cast<uint32_t>((e.red >> 8) << 16 | (e.green >> 8) << 8 | (e.blue >> 8));
}

class OptionsWindowsRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  OptionsWindowsRunTest() : ScriptedRunTest("orvandel-options-run") {}
};

TEST_F(OptionsWindowsRunTest, KeyCommandsAndObjectColorsOpenTheirWindows) {
  const std::string keys = (dir_ / "keys.png").string(), colours = (dir_ / "colours.png").string();
  orvandel::testing_support::ProgramRun run = RunScript("wait 200\n"
                                                        "menu \"ORVANDEL \" \"Options/Key Commands...\"\n"
                                                        "wait 100\n"
                                                        "log keys\n"
                                                        "list\n"
                                                        "screenshot " + keys + "\n"
                                                        "menu \"ORVANDEL \" \"Options/Object Colors...\"\n"
                                                        "wait 100\n"
                                                        "log colours\n"
                                                        "list\n"
                                                        "screenshot " + colours + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::vector<ListedWindow> keyWindows = ListedWindowsAfter(run.output, "keys");
  const ListedWindow* foundWindow = FindListed(keyWindows, "Key Commands");
  const ListedWindow* foundSong = FindListed(keyWindows, "SONG");
  ASSERT_TRUE(foundWindow && foundSong) << run.output;
  const ListedWindow window = *foundWindow, song = *foundSong;
  EXPECT_EQ(window.className, "MdiChild");
  // Cascaded: further right and down than the song's window.
  EXPECT_GT(window.x, song.x);
  EXPECT_GT(window.y, song.y);
  // Its client, 600 x 400: the header's rule runs across its whole width;
  // along the right edge the client is white above and below the rule.
  host::Surface shot;
  ASSERT_TRUE(host::ReadSurfacePng(keys, &shot));
  auto colour = [&shot](int x, int y) { return shot.At(x, y) & 0xFFFFFFu; };
  const int midX = window.x + window.width / 2;
  int rule = -1;
  for (int y = window.y + 20; y < window.y + window.height && rule < 0; ++y) {
    if (colour(midX, y) == 0 && colour(midX + 100, y) == 0 && colour(midX - 100, y) == 0) rule = y;
  }
  ASSERT_GE(rule, 0) << "no header rule";
  int left = midX, right = midX;
  while (colour(left - 1, rule) == 0) --left;
  while (colour(right + 1, rule) == 0) ++right;
  EXPECT_EQ(right - left + 1, 600);
  const int edge = right - 2;
  int top = rule - 1, bottom = rule + 1;
  while (colour(edge, top - 1) == 0xFFFFFFu) --top;
  while (colour(edge, bottom + 1) == 0xFFFFFFu) ++bottom;
  EXPECT_EQ(rule - top, 42) << "the header above the rule";
  EXPECT_EQ(bottom - top + 1, 400);
  // The list shows the first group's name and commands in black.
  int dark = 0;
  for (int y = rule + 2; y < bottom; ++y) {
    for (int x = left; x < left + 300; ++x) dark += colour(x, y) == 0;
  }
  EXPECT_GT(dark, 500) << "the list is drawn";

  // The palette floats (a top-level window) and shows the default table.
  const std::vector<ListedWindow> colourWindows = ListedWindowsAfter(run.output, "colours");
  const ListedWindow* foundPalette = FindListed(colourWindows, "Color");
  ASSERT_TRUE(foundPalette) << run.output;
  const ListedWindow palette = *foundPalette;
  host::Surface colourShot;
  ASSERT_TRUE(host::ReadSurfacePng(colours, &colourShot));
  // The swatch of entry 1 (pure red) is the first pixel of its colour in
  // the window; the other swatches lie where the layout puts them.
  const uint32_t first = Rgb(orvandel::ColourWheelEntry(1));
  int originX = -1, originY = -1;
  for (int y = palette.y; y < palette.y + palette.height && originX < 0; ++y) {
    for (int x = palette.x; x < palette.x + palette.width; ++x) {
      if ((colourShot.At(x, y) & 0xFFFFFFu) == first) {
        originX = x;
        originY = y;
        break;
      }
    }
  }
  ASSERT_GE(originX, 0) << "no red swatch";
  int firstX = 0, firstY = 0;
  ASSERT_TRUE(orvandel::SwatchPosition(1, &firstX, &firstY));
  for (int entry : {1, 2, 7, 12, 24}) {
    int x = 0, y = 0;
    ASSERT_TRUE(orvandel::SwatchPosition(entry, &x, &y));
    const int atX = originX + x - firstX + 3, atY = originY + y - firstY + 3;
    EXPECT_EQ(colourShot.At(atX, atY) & 0xFFFFFFu, Rgb(orvandel::ColourWheelEntry(entry))) << "entry " << entry;
  }
}

}  // namespace
