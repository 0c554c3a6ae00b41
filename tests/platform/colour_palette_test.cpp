// The object colour palette: swatch places, the drawn swatches against the
// colour table, a click giving the entry to the front window's objects and
// a double click editing the colour.
#include <gtest/gtest.h>

#include "forms/color_records.h"
#include "host/automation/script.h"
#include "host/gdi/palette.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/user/paint.h"
#include "platform/colour_palette.h"
#include "platform/colour_table.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"
#include "platform/window_types.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

// Entry 0 has the top place of the left column. Entries 1 to 96 follow in rows of 24 from the
// second column on, 23 apart across and 18 down: x = 5 + 23 * ((entry - 1) % 24 + 1), y = 5 + 18 *
// ((entry - 1) / 24). Entry 49 thus lands at 28, 41.
TEST(ColourPaletteLayout, SwatchesFillFourRowsAndEntry127SitsBelowTheFirst) {
  struct Case {
    int entry;
    int x, y;
  };
  const Case cases[] = {{0, 5, 5},    {1, 28, 5},   {24, 557, 5},  {25, 28, 23},  {48, 557, 23},
                        {49, 28, 41}, {96, 557, 59}, {127, 5, 23}};
  for (const Case& c : cases) {
    int x = 0, y = 0;
    ASSERT_TRUE(SwatchPosition(c.entry, &x, &y)) << c.entry;
    EXPECT_EQ(x, c.x) << c.entry;
    EXPECT_EQ(y, c.y) << c.entry;
  }
  int x = 0, y = 0;
  // 97 would begin a fifth row, and -1 is what SwatchAt returns for a miss, so neither may be
  // given a place.
  EXPECT_FALSE(SwatchPosition(97, &x, &y));
  EXPECT_FALSE(SwatchPosition(-1, &x, &y));
  // Every swatch is found again at its corners; the gaps belong to none.
  for (int entry : {0, 1, 30, 96, 127}) {
    SwatchPosition(entry, &x, &y);
    EXPECT_EQ(SwatchAt(x, y), entry);
    // The last pixel that belongs to a swatch is at width - 1 and height - 1, so a hit test one
    // pixel short fails here.
    EXPECT_EQ(SwatchAt(x + kSwatchWidth - 1, y + kSwatchHeight - 1), entry);
    EXPECT_EQ(SwatchAt(x + kSwatchWidth + 1, y), -1);
  }
}

class ColourPaletteTest : public WindowFixture {
 protected:
  // The base runs first because handles.back() needs a handle to take. Preferences, colour table
  // and last given colours are global, so they are reset here; a click from an earlier test would
  // otherwise upset the checks for -1 and for unchanged preferences.
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    ClearPreferencesRecord();
    ClearPreferencesChanged();
    BuildDefaultColourTable();
    ResetObjectColoursForTesting();
  }
  void TearDown() override {
    ClearPreferencesRecord();
    ClearPreferencesChanged();
    WindowFixture::TearDown();
  }
  Document doc_;
};

TEST_F(ColourPaletteTest, TheSwatchesShowTheColourTable) {
  WindowRecord* palette = OpenColourPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(OpenColourPalette(), palette);  // one palette
  // Paints at once, so that GetPixel below reads drawn swatches.
  host::UpdateWindow(palette->window);
  host::HDC dc = host::GetDC(palette->window);
  for (int entry : {0, 1, 6, 13, 30, 60, 90, 127}) {
    int x = 0, y = 0;
    SwatchPosition(entry, &x, &y);
    // The centre keeps the sample off the swatch's edges. The mask drops the top byte, where a
    // PALETTERGB value carries its flag, and GetNearestColor allows for a device that can't show
    // the exact colour.
    host::COLORREF shown = host::GetPixel(dc, x + kSwatchWidth / 2, y + kSwatchHeight / 2) & 0x00FFFFFF;
    EXPECT_EQ(shown, host::GetNearestColor(dc, ColourOfEntry(entry)) & 0x00FFFFFF) << entry;
  }
  host::ReleaseDC(palette->window, dc);
}

TEST_F(ColourPaletteTest, AClickGivesTheEntryToTheFrontWindowsObjects) {
  int x = 0, y = 0;
  SwatchPosition(12, &x, &y);
  // No editor window in front: a single click changes nothing.
  ColourPaletteClick(x + 2, y + 2, 1);
  EXPECT_EQ(LastSequenceColour(), -1);
  EXPECT_EQ(LastObjectColour(), -1);
  EXPECT_FALSE(PreferencesChanged());
  // The arrange colours the selected sequences, another window the object.
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  ASSERT_EQ(FrontWindow(), arrange);
  // The arrange is now in front, so the same click that did nothing above reaches its sequences.
  ColourPaletteClick(x + 2, y + 2, 1);
  EXPECT_EQ(LastSequenceColour(), 12);
  // Goes past the palette and names the window itself, to reach the branch for windows other than
  // the arrange.
  ApplyObjectColour(OpenWindowOfType(WT_TRANSPORT, -1), 30);
  EXPECT_EQ(LastObjectColour(), 30);
  // A click beside every swatch does nothing.
  ResetObjectColoursForTesting();
  ColourPaletteClick(x + kSwatchWidth + 2, y, 1);
  EXPECT_EQ(LastSequenceColour(), -1);
}

TEST_F(ColourPaletteTest, ADoubleClickEditsTheColourInTheColourDialog) {
  int x = 0, y = 0;
  SwatchPosition(40, &x, &y);
  std::string error;
  auto script = host::automation::Script::Parse("choose-color 10 20 30\n", &error);
  ASSERT_TRUE(script) << error;
  // The script must be waiting before the double click, since the colour is checked as soon as the
  // click returns.
  script->InstallAsIdleHandler();
  ColourPaletteClick(x + 1, y + 1, 2);
  // The table keeps each 8-bit part in the high byte with a zero low byte: 10 becomes 2560.
  EXPECT_EQ(ColourEntryRef(40).Get(), (ColourTableEntry{10 << 8, 20 << 8, 30 << 8}));
  EXPECT_TRUE(PreferencesChanged());
}

// The entry is the word's high byte without its top bit, and the low byte is ignored: 0x8100 gives
// 1, 0x3C12 gives 60.
TEST_F(ColourPaletteTest, ColourWordsSelectTheirEntryForThePort) {
  struct Case {
    uint16_t word;
    int entry;
  };
  const Case cases[] = {{0x0100, 1}, {0x0D00, 13}, {0x7F00, 127}, {0x8100, 1}, {0x00FF, 0}, {0x3C12, 60}};
  for (const Case& c : cases) {
    SetTextColorFromTable(c.word);
    // Flipping bit 8 flips the lowest bit of the entry, so 13 pairs with 12. Text and back colour
    // then differ, and a setter that wrote the wrong one would be noticed.
    SetBackColorFromTable(static_cast<uint16_t>(c.word ^ 0x0100));
    EXPECT_EQ(Port().textColor, ColourOfEntry(c.entry)) << c.word;
    EXPECT_EQ(Port().backColor, ColourOfEntry(c.entry ^ 1)) << c.word;
  }
  EXPECT_EQ(ColourOfEntry(1), host::PALETTERGB(255, 0, 0));
}

TEST_F(ColourPaletteTest, SystemWindowColoursBecomeColourRecords) {
  ColorRecord record;
  ColourRecordFromRgb(&record, host::RGB(0x12, 0x80, 0xFF));
  // Unlike the table's entries, a record repeats the byte in both halves, so 0xFF reaches the full
  // 0xFFFF.
  EXPECT_EQ(record.red, 0x1212);
  EXPECT_EQ(record.green, 0x8080);
  EXPECT_EQ(record.blue, 0xFFFF);
  const int indexes[] = {host::COLOR_WINDOWTEXT, host::COLOR_WINDOW};
  // Read before SetSysColors replaces them, for the last line to put back; system colours outlast
  // the test.
  host::COLORREF old[] = {host::GetSysColor(indexes[0]), host::GetSysColor(indexes[1])};
  const host::COLORREF colours[] = {host::RGB(1, 2, 3), host::RGB(250, 240, 230)};
  host::SetSysColors(2, indexes, colours);
  SetSystemTextColours();
  EXPECT_EQ(SystemTextColour().red, 0x0101);
  EXPECT_EQ(SystemTextColour().blue, 0x0303);
  EXPECT_EQ(SystemBackColour().green, 0xF0F0);
  host::SetSysColors(2, indexes, old);
}

}  // namespace
}  // namespace orvandel
