// End to end: a score window opened on a song shows its left panel with the
// palette: the palette's fill, the selected entry's highlight and the
// glyphs' ink lie in the panel, left of the staves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_tables.h"
#include "song_file_image.h"
#include "tests/score/draw/notation_checker.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace)

constexpr int32_t kBar = 0xF0000;
constexpr uint32_t kPaletteFill = 0x31B5BD;       // 12544, 46336, 48384
constexpr uint32_t kPaletteHighlight = 0x84FFFF;  // 33792, 65535, 65535

// A song whose root folder plays one sequence of four quarter notes.
std::vector<uint8_t> QuarterNoteSong() {
  return orvandel::testing_support::NewSongFile(300000, [](Ptr32 block) {
    const int32_t root = SongHeaderRef(block).RootFolder();
    const int32_t start = SongHeaderRef(block).StartOffset();
    const int32_t n = NewSequence();
    SetSeqLength(GetSeqPtr(n), kBar);
    for (int i = 3; i >= 0; --i) {
      const uint32_t at = 0x960000u + static_cast<uint32_t>(i) * 0x3C000u;
      Ptr32 cell = InsertEventCells(GetSeqPtr(n), 2, at, 0);
      SetCellWord(cell, at | 0x90u);
      SetCellData(cell, static_cast<uint16_t>((67 + i) << 8 | 100));
      SetCellWord(cell + kEventCellSize, MakeNoteLengthCell(0x30000, 0x80));
    }
    CreateSeqOnTrack(root, start, n, 1, false);
  });
}

class ScorePartboxScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScorePartboxScriptTest() : ScriptedRunTest("orvandel-score-partbox") {}
};

TEST_F(ScorePartboxScriptTest, TheScoreWindowShowsThePaletteInItsLeftPanel) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Quarters.ZSG", QuarterNoteSong());
  const std::string shot = (dir_ / "panel.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score size 700 640\n"
      "wait 300\n"
      "list\n"
      "in \"Quarters:1\" screenshot " + shot + "\n",
      "Quarters.ZSG");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &picture)) << run.output;
  // The palette's pixels: where they lie and how many.
  int fill = 0, highlight = 0, right = 0, top = picture.height, bottom = 0, ink = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, y) & 0x00FFFFFF;
      if (c == kPaletteFill) {
        ++fill;
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      if (c == kPaletteHighlight) ++highlight;
    }
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x <= right; ++x) {
      const uint32_t c = picture.At(x, y) & 0x00FFFFFF;
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      ink += 30 * r + 59 * g + 11 * b < 100 * 64;
    }
  EXPECT_GT(fill, 2000) << "the palette's cells";
  EXPECT_GT(highlight, 100) << "the selected entry of the note groups";
  EXPECT_LT(right, 160) << "inside the panel of 136 pixels";
  EXPECT_GT(bottom - top, 60) << "three rows of note values";
  EXPECT_GT(ink, 200) << "the note glyphs";
}

// The notation's ink: the dark pixels of a picture right of the left panel
// (whose collapsed parameter boxes stack frame lines that would pass for a
// staff).
orvandel::testing::InkPicture NotationInkOf(const host::Surface& picture) {
  return orvandel::testing::InkPicture{picture.width, picture.height, [&picture](int x, int y) {
                                         if (x < 160) return false;
                                         const uint32_t c = picture.At(x, y);
                                         const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                                         return 30 * r + 59 * g + 11 * b < 100 * 128;
                                       }};
}

TEST_F(ScorePartboxScriptTest, AnEntryHeldAndDraggedOntoTheStaffInsertsItsNote) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Quarters.ZSG", QuarterNoteSong());
  const std::string before = (dir_ / "before.png").string();
  orvandel::testing_support::ProgramRun first = RunScript(
      "wait 200\n"
      "score open\n"
      "score size 700 640\n"
      "wait 300\n"
      "in \"Quarters:1\" screenshot " + before + "\n",
      "Quarters.ZSG");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(before, &picture)) << first.output;
  // The selected entry of the note groups (the eighth note): the middle
  // of its highlighted cell.
  int hx0 = picture.width, hx1 = -1, hy0 = picture.height, hy1 = -1;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < 200 && x < picture.width; ++x)
      if ((picture.At(x, y) & 0x00FFFFFF) == kPaletteHighlight) {
        // The palette lies below the group selector, whose pressed icon
        // has the same colour: take the lowest highlighted block.
        if (y > hy1 + 3 && hy1 >= 0) {
          hx0 = picture.width;
          hx1 = -1;
          hy0 = y;
        }
        hx0 = std::min(hx0, x);
        hx1 = std::max(hx1, x);
        hy0 = std::min(hy0, y);
        hy1 = y;
      }
  ASSERT_GE(hx1, 0) << "no highlighted entry";
  const int cellX = (hx0 + hx1) / 2, cellY = (hy0 + hy1) / 2;
  const std::vector<orvandel::testing::FoundStaff> staves = orvandel::testing::FindStaves(NotationInkOf(picture), 120);
  ASSERT_EQ(staves.size(), 1u);
  const orvandel::testing::FoundStaff& staff = staves[0];
  // Ink on the staff's band before the drop.
  auto staffInk = [&](const host::Surface& p) {
    const orvandel::testing::InkPicture ink = NotationInkOf(p);
    int n = 0;
    for (int y = staff.Top() - 6 * staff.space; y <= staff.Bottom() + 6 * staff.space; ++y)
      for (int x = staff.left; x <= staff.right; ++x) n += ink.At(x, y);
    return n;
  };
  const int inkBefore = staffInk(picture);
  // Held on the entry, then moved onto the staff's top space between the
  // second and third note, and released.  The screenshot holds the whole
  // window; the mouse goes to client points (inside the sizing frame,
  // below the caption).
  const int frameX = host::GetSystemMetrics(host::SM_CXFRAME);
  const int frameY = host::GetSystemMetrics(host::SM_CYFRAME) + host::GetSystemMetrics(host::SM_CYCAPTION);
  const int imageDropX = staff.left + (staff.right - staff.left) * 55 / 100, imageDropY = staff.RowOf(1);
  const int dropX = imageDropX - frameX, dropY = imageDropY - frameY;
  const int downX = cellX - frameX, downY = cellY - frameY;
  const std::string after = (dir_ / "after.png").string();
  orvandel::testing_support::ProgramRun drag = RunScript(
      "wait 200\n"
      "score open\n"
      "score size 700 640\n"
      "wait 300\n"
      "in \"Quarters:1\" down " + std::to_string(downX) + " " + std::to_string(downY) + "\n"
      "wait 400\n"
      "in \"Quarters:1\" move " + std::to_string((downX + dropX) / 2) + " " + std::to_string(dropY) + "\n"
      "wait 100\n"
      "in \"Quarters:1\" move " + std::to_string(dropX) + " " + std::to_string(dropY) + "\n"
      "wait 100\n"
      "in \"Quarters:1\" up " + std::to_string(dropX) + " " + std::to_string(dropY) + "\n"
      "wait 400\n"
      "in \"Quarters:1\" screenshot " + after + "\n",
      "Quarters.ZSG");
  ASSERT_EQ(drag.exitCode, 0) << drag.output;
  host::Surface dropped;
  ASSERT_TRUE(host::ReadSurfacePng(after, &dropped)) << drag.output;
  EXPECT_GT(staffInk(dropped), inkBefore + 10) << "a fifth note head on the staff";
}

}  // namespace
