// Colour records, their save stacks, the device colours and the schemes.
#include "forms/color_records.h"

#include <gtest/gtest.h>

#include "forms/color_schemes.h"
#include "platform/preferences.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::PortCanvas;

// Checks the current fore, back and text colour records, the stacks that save them, and the
// schemes that select pairs of them. A current colour is a pointer to a record, so most
// expectations compare addresses and not components. Where the drawn result matters, a PortCanvas
// supplies a device context whose text and background colours are read back; setting a fore or
// back record also selects it there, unless output is suppressed or a scheme touches the device
// alone.
const ColorRecord kFirst = ColorFromBytes(1, 2, 3);
const ColorRecord kRed = ColorFromBytes(255, 0, 0);
const ColorRecord kBlue = ColorFromBytes(0, 0, 255);

class ColorsTest : public FormTest {};

TEST_F(ColorsTest, NestedPushesAndPopsRestoreInOrder) {
  PortCanvas canvas(8, 8);
  SetForeColor(&kFirst);
  // A push saves the current record and leaves it selected; a pop makes the saved record current
  // again and also selects it in the device context, which is why both are checked after each
  // step.
  PushForeColor();
  SetForeColor(&kRed);
  PushForeColor();
  SetForeColor(&kBlue);
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::PALETTERGB(0, 0, 255));
  PopForeColor();
  EXPECT_EQ(ForeColor(), &kRed);
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::PALETTERGB(255, 0, 0));
  PopForeColor();
  EXPECT_EQ(ForeColor(), &kFirst);
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::PALETTERGB(1, 2, 3));
  EXPECT_EQ(ForeColorDepth(), 0);
}

TEST_F(ColorsTest, PushesPastNineAreCountedButRestoreNothing) {
  ColorRecord records[10];
  for (int i = 0; i < 10; ++i) records[i] = ColorFromBytes(static_cast<uint8_t>(i), 0, 0);
  const ColorRecord kLast = ColorFromBytes(99, 0, 0);
  // Ten pushes against nine stored slots. The depth still counts to 10, so pushes and pops stay
  // paired even when the stack is full.
  for (int i = 0; i < 10; ++i) {
    SetBackColor(&records[i]);
    PushBackColor();
  }
  SetBackColor(&kLast);
  EXPECT_EQ(BackColorDepth(), 10);
  PopBackColor();
  EXPECT_EQ(BackColor(), &kLast) << "the tenth push was not stored";
  // The first pop only took the depth from 10 to 9. From here each pop restores a stored record,
  // from records[8] down to records[0].
  for (int depth = 9; depth >= 1; --depth) {
    PopBackColor();
    EXPECT_EQ(BackColor(), &records[depth - 1]);
  }
  EXPECT_EQ(BackColorDepth(), 0);
  PopBackColor();
  EXPECT_EQ(BackColorDepth(), 0);
  EXPECT_EQ(BackColor(), &records[0]) << "a pop at depth 0 changes nothing";
}

TEST_F(ColorsTest, TheThreeStacksAreIndependentAndTheTextColourIsNeverSelected) {
  PortCanvas canvas(8, 8);
  // The arguments are fore, back and text. The device's text colour comes from the fore record, so
  // changing the text record below must leave it unchanged.
  SetAllColors(&kRed, &kBlue, &kFirst);
  host::COLORREF text = host::GetTextColor(canvas.dc());
  PushAllColors();
  SetTextColorRecord(&kBlue);
  EXPECT_EQ(host::GetTextColor(canvas.dc()), text);
  SetColors(&kBlue, &kRed);
  // Pops the text stack alone. The fore and back records saved by the same PushAllColors wait for
  // PopColors.
  PopTextColor();
  EXPECT_EQ(TextColorRecord(), &kFirst);
  EXPECT_EQ(ForeColor(), &kBlue) << "the fore stack was not popped";
  PopColors();
  EXPECT_EQ(ForeColor(), &kRed);
  EXPECT_EQ(BackColor(), &kBlue);
  EXPECT_EQ(host::GetBkColor(canvas.dc()), host::PALETTERGB(0, 0, 255));
  EXPECT_EQ(TextColorDepth(), 0);
}

TEST_F(ColorsTest, ReselectRestoresTheSlotWithoutPopping) {
  SetForeColor(&kRed);
  PushForeColor();
  SetForeColor(&kBlue);
  // Takes the saved record from the top of the stack and leaves it there, so the depth stays 1 and
  // a later pop still has its entry.
  ReselectForeColor();
  EXPECT_EQ(ForeColor(), &kRed);
  EXPECT_EQ(ForeColorDepth(), 1);
}

TEST_F(ColorsTest, SuppressedOutputLeavesTheDeviceContext) {
  PortCanvas canvas(8, 8);
  // Plain RGB values differ from the palette-relative ones that the records select, so a write to
  // the device during suppression would show.
  host::SetTextColor(canvas.dc(), host::RGB(10, 20, 30));
  host::SetBkColor(canvas.dc(), host::RGB(40, 50, 60));
  Port().colorOutputSuppressed = true;
  SetForeColor(&kRed);
  SetBackColor(&kBlue);
  SelectCurrentColors();
  SetGreenForeColor();
  SetGreyBackColor();
  EXPECT_EQ(ForeColor(), &kRed);
  EXPECT_EQ(BackColor(), &kBlue);
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::RGB(10, 20, 30));
  EXPECT_EQ(host::GetBkColor(canvas.dc()), host::RGB(40, 50, 60));
  Port().colorOutputSuppressed = false;
  // Suppression holds back the device only; the records were still changed. Selecting them now
  // brings the device in step, and the green and grey schemes leave no trace because they set no
  // record.
  SelectCurrentColors();
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::PALETTERGB(255, 0, 0));
  EXPECT_EQ(host::GetBkColor(canvas.dc()), host::PALETTERGB(0, 0, 255));
}

TEST_F(ColorsTest, DeviceOnlySchemesKeepTheCurrentRecords) {
  PortCanvas canvas(8, 8);
  SetColors(&kRed, &kBlue);
  SetGreyBackColor();
  EXPECT_EQ(host::GetBkColor(canvas.dc()), host::PALETTERGB(160, 160, 160));
  SetLightGreyBackColor();
  EXPECT_EQ(host::GetBkColor(canvas.dc()), host::PALETTERGB(192, 192, 192));
  SetGreenForeColor();
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::PALETTERGB(0, 247, 133));
  EXPECT_EQ(ForeColor(), &kRed);
  EXPECT_EQ(BackColor(), &kBlue);
}

TEST_F(ColorsTest, SchemesSelectTheirPairs) {
  struct Row {
    const char* name;
    void (*set)();
    const ColorRecord* fore;
    const ColorRecord* back;
  };
  // The function member is a plain pointer, so the lambdas must not capture anything. Scheme 1 and
  // the light slate are inverses: one writes with the slate's back colour on white, the other
  // writes white on that colour.
  const Row rows[] = {
      {"display", &SetDisplayColors, &kLightCyanColor, &kDarkNavyColor},
      {"transport display", &SetTransportDisplayColors, &kLightCyanColor, &kDarkNavyColor},
      {"yellow panel", &SetYellowPanelColors, StandardTextColor(), &kLightYellowColor},
      {"scheme 1", [] { SetSchemeColors(1); }, &LightSlateColors().back, &kWhiteColor},
      {"scheme 2", [] { SetSchemeColors(2); }, StandardTextColor(), &kPaleYellowColor},
      {"scheme 3", [] { SetSchemeColors(3); }, &DarkSlateColors().fore, &DarkSlateColors().back},
      {"light slate", [] { SetSlateColors(false); }, &kWhiteColor, &LightSlateColors().back},
      {"song state without a song", &SetSongStateColors, &DarkSlateColors().fore, &DarkSlateColors().back},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Both records are cleared first, so a scheme that set only one of its pair could not pass on
    // the colours of the row before.
    SetColors(nullptr, nullptr);
    r.set();
    EXPECT_EQ(ForeColor(), r.fore);
    EXPECT_EQ(BackColor(), r.back);
  }
}

TEST_F(ColorsTest, WindowColoursArePushedAndPopped) {
  SetColors(&kRed, &kBlue);
  PushWindowColors();
  EXPECT_EQ(BackColor(), &DarkSlateColors().back);
  PopWindowColors();
  EXPECT_EQ(ForeColor(), &kRed);
  EXPECT_EQ(BackColor(), &kBlue);
}

TEST_F(ColorsTest, TheShadedSlateIsFivePercentDarker) {
  SetShadedSlateColors();
  const ColorRecord& light = LightSlateColors().back;
  ASSERT_NE(BackColor(), nullptr);
  // The shaded colour is a record of its own, so its components are compared and not its address.
  // The division drops the fraction: 65535 would give 62258.
  EXPECT_EQ(BackColor()->red, light.red * 95 / 100);
  EXPECT_EQ(BackColor()->blue, light.blue * 95 / 100);
  EXPECT_EQ(ForeColor(), &kWhiteColor);
}

TEST_F(ColorsTest, DarknessIsAWeightedSumBelowTheThreshold) {
  struct Row {
    uint16_t r, g, b;
    bool dark;
  };
  // The grey rows place the threshold between 29000 and 30000. Green weighs more than red and blue
  // together: green alone at 52429 is not dark, while red and blue both at full strength are.
  const Row rows[] = {{65535, 65535, 65535, false}, {29000, 29000, 29000, true}, {30000, 30000, 30000, false},
                      {0, 0, 0, true},              {0, 52429, 0, false},        {65535, 0, 65535, true}};
  for (const Row& r : rows) EXPECT_EQ(IsDarkColor(ColorRecord{r.r, r.g, r.b}), r.dark) << r.r << " " << r.g;
}

TEST_F(ColorsTest, PaletteColoursAreLookedUpInThePreferencesTable) {
  ClearPreferencesRecord();
  auto put = [](int entry, uint16_t v) {
    ColourEntryRef(entry).Put(ColourTableEntry{v, v, v});
  };
  // The colour number carries its table entry in the high byte, so 0x0500 looks up entry 5. Entry
  // 0 is set to black on purpose, since by its components it would count as dark.
  put(5, 1000);
  put(6, 60000);
  put(0, 0);
  EXPECT_TRUE(IsDarkPaletteColor(0x0500));
  EXPECT_FALSE(IsDarkPaletteColor(0x0600));
  EXPECT_FALSE(IsDarkPaletteColor(0x0000)) << "entry 0 is never dark";
  EXPECT_TRUE(IsDarkPaletteColor(0x8500)) << "bit 15 is not part of the entry";
  ClearPreferencesRecord();
}

}  // namespace
}  // namespace orvandel
