// Item drawing and the redraw interface: what each kind draws (recorded
// primitive calls and the pixels of a canvas), the slider and bar levels,
// the highlight step, and which fields the redraw routines reach.
#include "forms/item_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/form_redraw.h"
#include "forms/item_draw_services.h"
#include "forms/value_display.h"
#include "platform/cell_text.h"
#include "platform/font_cache.h"
#include "platform/frame_window.h"
#include "platform/key_commands.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/preferences_file.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::PortCanvas;
using testing::AlertsShown;

struct Call {
  std::string name;
  int a, b, c, d;
  bool operator==(const Call&) const = default;
};
std::vector<Call>& Calls() {
  // One list serves the whole program, and calls pile up in it. A test that draws twice must clear
  // it in between, or Find returns a call from the first drawing.
  static std::vector<Call> calls;
  return calls;
}
void RecordCall(const char* name, int a, int b, int c, int d) { Calls().push_back(Call{name, a, b, c, d}); }
int CountOf(const char* name) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const Call& c : Calls()) n += c.name == name;
  return n;
}
const Call* Find(const char* name) {
  // Returns the earliest match, or null when the primitive was not called. The pointer leads into
  // the Calls() vector, so a further draw or a clear can leave it dangling.
  for (const Call& c : Calls())
    if (c.name == name) return &c;
  return nullptr;
}

class ItemDrawingTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ResetItemDrawServicesForTesting();
    // Emptied before the observer goes in, so a test starts with no calls left over from the one
    // before.
    Calls().clear();
    SetItemDrawObserver(&RecordCall);
  }
  void TearDown() override {
    // The observer and the key lookup are plain function pointers kept outside the fixture; left
    // set, they would still be called in later tests.
    SetItemDrawObserver(nullptr);
    SetKeyAssignmentLookup(nullptr);
    ResetItemDrawServicesForTesting();
    // A test that loaded the default key assignments leaves none behind.
    ClearPreferencesRecord();
    FormTest::TearDown();
  }
  // Draws one end item at (x, y) in a w x h box with drawing set.
  static void Draw(SpecItem* item, int x, int y, int w, int h, DataPtr data) {
    // Text widths and line heights depend on the font, so the size is fixed before each drawing.
    ForceFontSize(2);
    // DrawSpecEnd takes only a position. The box size and the drawing flag reach it through the
    // walk state, so they must be set before the call.
    Walk().w = static_cast<int16_t>(w);
    Walk().h = static_cast<int16_t>(h);
    Walk().drawing = 1;
    DrawSpecEnd(item, x, y, data);
  }
};

ValueItem NumberAt(uint16_t format = 2) {
  return ValueItem{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 127, .format = format}};
}

// ---- string lists -------------------------------------------------------------

TEST_F(ItemDrawingTest, AStringListValueOutsideItsRangeShowsTheDashText) {
  // Entry 0 of the second list is what the dash text shows.
  static const char kList[] = "\0aa\0bb\0cc\0dd";
  // A list starts with a zero byte, and each further entry follows another one, so index 0 here is
  // the row of dashes.
  static const char kDash[] = "\0-------------------------------------------";
  struct Case {
    // The item's range is 0 to 3: values 4 and 5 lie outside it and must show the dashes, while 0
    // and 3 are its two ends.
    uint8_t value;
    bool outside;
  } cases[] = {{5, true}, {4, true}, {3, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    StringListItem item{.head = {.item = {kKindStringList}, .minimum = 0, .maximum = 3, .format = 0x0200},
                        .list = Text(kList)};
    uint8_t data[1] = {c.value};
    std::vector<uint32_t> drawn, expected;
    {
      PortCanvas canvas(120, 20);
      Calls().clear();
      Draw(item.spec(), 4, 2, 100, 16, data);
      ASSERT_NE(Find("DrawListString"), nullptr);
      // The fourth number tells whether the dash text was used, and the third is the index drawn.
      // An outside value is drawn as index 0, not clamped to 3.
      EXPECT_EQ(Find("DrawListString")->d, c.outside ? 1 : 0);
      EXPECT_EQ(Find("DrawListString")->c, c.outside ? 0 : c.value) << "the index drawn";
      drawn = canvas.Pixels();
      // Guards the comparison below: two blank canvases would also be equal.
      EXPECT_GT(canvas.InkIn(0, 0, 120, 20), 0);
    }
    {
      // The expected picture comes from drawing the dash list as an ordinary list at index 0. The
      // first canvas is destroyed at the end of its block, before this one is made.
      PortCanvas canvas(120, 20);
      StringListItem same{.head = {.item = {kKindStringList}, .minimum = 0, .maximum = 3, .format = 0x0200},
                          .list = Text(c.outside ? kDash : kList)};
      uint8_t index[1] = {c.outside ? uint8_t(0) : c.value};
      Draw(same.spec(), 4, 2, 100, 16, index);
      expected = canvas.Pixels();
    }
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(ItemDrawingTest, APopupStringListDrawsItsArrowOnlyWhereTheEntryLeavesRoom) {
  static const char kList[] = "\0ab\0a much longer entry text";
  struct Case {
    uint8_t value;
    int width;
    // The short entry leaves room in 100 pixels; the long one does not in 60, so its arrow is left
    // out rather than drawn over the text.
    bool arrow;
  } cases[] = {{0, 100, true}, {1, 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PortCanvas canvas(120, 20);
    StringListItem item{.head = {.item = {kKindStringList}, .minimum = 0, .maximum = 1, .format = 0x1010},
                        .list = Text(kList)};
    uint8_t data[1] = {c.value};
    Calls().clear();
    Draw(item.spec(), 0, 0, c.width, 16, data);
    const Call* arrow = Find("DrawPopupArrow");
    EXPECT_EQ(arrow != nullptr, c.arrow);
    if (arrow) {
      // For width 100 the arrow starts at 100 - 11 = 89, and its y is (16 - 6) / 2 = 5, centred in
      // the height.
      EXPECT_EQ(arrow->a, c.width - 11);
      EXPECT_EQ(arrow->b, (16 - 6) / 2);
      EXPECT_GT(canvas.InkIn(c.width - 11, 5, kPopupArrowWidth, kPopupArrowHeight), 0);
    }
  }
}

// ---- sliders and bars ---------------------------------------------------------

TEST_F(ItemDrawingTest, BarLevelsAreComputedWideAndAnEmptyRangeGivesZero) {
  // Levels round down: 64 * 100 / 127 is 50.39 and gives 50. The range 7 to 7 must give 0 without
  // dividing by zero, and -10, below the minimum, gives 0 too. In the last row the range is 2^32 -
  // 1, which does not fit in 32 signed bits, so the arithmetic has to be wider.
  struct Case {
    int32_t value, minimum, maximum, length, level;
  } cases[] = {
      {64, 0, 127, 100, 50},           {0, -64, 63, 100, 50},       {127, 0, 127, 100, 100},
      {5, 7, 7, 100, 0},               {-10, 0, 127, 100, 0},       {40000, 0, 40000, 300, 300},
      {0, -30000, 30000, 200, 100}, {INT32_MAX, INT32_MIN, INT32_MAX, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(BarLevel(c.value, c.minimum, c.maximum, c.length), c.level);
  }
}

TEST_F(ItemDrawingTest, ASliderShowsItsLevelThroughTheSplitBar) {
  struct Case {
    int32_t minimum, maximum;
    int16_t zero;
    uint16_t value;
    int level;
  } cases[] = {{0, 127, 0, 64, 50}, {0, 127, 0, 127, 100}, {3, 3, 0, 3, 0}, {0, 40000, 0, 40000, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    PortCanvas canvas(40, 130);
    SliderItem s{.head = {.item = {kKindSlider}, .minimum = c.minimum, .maximum = c.maximum, .format = 255,
                          .bitPosition = 1, .widthCode = 15},
                 .style = 0xA00, .bodyW = 10, .bodyH = 100, .zeroPoint = c.zero};
    // The low byte comes first: 40000 is 0x9C40, stored as 0x40, 0x9C.
    uint8_t data[2] = {static_cast<uint8_t>(c.value), static_cast<uint8_t>(c.value >> 8)};
    Calls().clear();
    Draw(s.spec(), 0, 0, 10, 120, data);
    // The item starts without a travel, and drawing writes it back into the item.
    EXPECT_EQ(s.travel, 100) << "the travel is the body height without a cap";
    const Call* level = Find("SplitLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->a, c.level);
  }
}

TEST_F(ItemDrawingTest, ABipolarSliderAtZeroDrawsOnlyTheZeroLineAndErasedParts) {
  PortCanvas canvas(40, 130);
  SliderItem s{.head = {.item = {kKindSlider}, .minimum = -64, .maximum = 63, .format = 255},
               .style = 0xA00, .bodyX = 5, .bodyY = 3, .bodyW = 10, .bodyH = 100, .zeroPoint = 0};
  uint8_t data[1] = {0};
  // Grey makes the three outcomes distinct: erased pixels turn white, the line takes another
  // colour, and untouched ones stay grey.
  canvas.Fill(0x00808080);
  Draw(s.spec(), 0, 0, 20, 120, data);
  // The level of 0 in -64 to 63 is 50, so the line lies at 3 + 100 - 1 - 50 = 52. Levels count
  // from the bottom, hence the subtraction.
  const int zeroY = 3 + 100 - 1 - BarLevel(0, -64, 63, 100);
  // The parts fill the body without gap or overlap: 49 rows erased from y 3, one line at 52, and
  // 50 rows erased from 53, together 100. The whole list is compared, so an extra call or another
  // order fails as well.
  const std::vector<Call> expected = {
      {"EraseBox", 5, 3, 10, zeroY - 3},
      {"DrawBox", 5, zeroY, 10, 1},
      {"DrawBoxStyle", 15, 0, 0, 0},
      {"EraseBox", 5, zeroY + 1, 10, 103 - zeroY - 1},
  };
  EXPECT_EQ(Calls(), expected);
  // The body: white except the one zero line; outside it the grey is untouched.
  for (int y = 3; y < 103; ++y) {
    for (int x = 5; x < 15; ++x) {
      if (y == zeroY) EXPECT_NE(canvas.At(x, y), 0x00FFFFFFu) << x << "," << y;
      else EXPECT_EQ(canvas.At(x, y), 0x00FFFFFFu) << x << "," << y;
    }
  }
  // One pixel to the left and one to the right of the body, to show that the erasing stops at its
  // edges.
  EXPECT_EQ(canvas.At(4, 50), 0x00808080u);
  EXPECT_EQ(canvas.At(15, 50), 0x00808080u);
}

TEST_F(ItemDrawingTest, AnAutomaticSliderLayoutIsStoredAtTheFirstDraw) {
  PortCanvas canvas(60, 140);
  // No body size is given, so the first draw has to choose one and store it in the item.
  SliderItem s{.head = {.item = {kKindSlider}, .minimum = 0, .maximum = 127, .format = 2}};
  uint8_t data[1] = {127};
  Draw(s.spec(), 0, 0, 30, 120, data);
  EXPECT_EQ(s.style, 0);
  EXPECT_EQ(s.bodyW, 30);
  // The body takes the full width, but gives up one text line and one more pixel of the height to
  // the number below it.
  EXPECT_EQ(s.bodyH, 120 - Port().lineHeight - 1);
  EXPECT_EQ(s.travel, s.bodyH);
  const Call* number = Find("DrawValue");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->a, 127);
  EXPECT_EQ(number->d, s.bodyH) << "the number goes below the body";
}

// ---- buttons and menu entries -------------------------------------------------

TEST_F(ItemDrawingTest, AnEmptyLabelButtonShowsTheDownArrowFace) {
  PortCanvas canvas(80, 30);
  ButtonItem b{.item = {kKindButton}, .label = Text("")};
  Draw(b.spec(), 10, 5, 40, 16, nullptr);
  ASSERT_NE(Find("DrawArrowButton"), nullptr);
  EXPECT_EQ(*Find("DrawArrowButton"), (Call{"DrawArrowButton", 10, 5, 40, 16}));
  EXPECT_EQ(Find("DrawTextFitted"), nullptr);
  // The arrow's widest row, centred on the face.
  const int ax = 10 + (40 - kDownArrowWidth) / 2, ay = 5 + (16 - kDownArrowHeight) / 2;
  for (int i = 0; i < kDownArrowWidth; ++i) EXPECT_NE(canvas.At(ax + i, ay), 0x00FFFFFFu) << i;
  // On the last row the middle pixel is inked and the leftmost is not, so the arrow narrows to a
  // point at the bottom.
  EXPECT_EQ(canvas.At(ax + kDownArrowWidth / 2, ay + kDownArrowHeight - 1) != 0x00FFFFFFu, true);
  EXPECT_EQ(canvas.At(ax, ay + kDownArrowHeight - 1), 0x00FFFFFFu) << "the tip is one pixel";
  ButtonItem labelled{.item = {kKindButton}, .label = Text("&Go")};
  // Without this the arrow call from the first button would still be found.
  Calls().clear();
  Draw(labelled.spec(), 10, 5, 40, 16, nullptr);
  EXPECT_EQ(Find("DrawArrowButton"), nullptr);
  EXPECT_NE(Find("DrawTextFitted"), nullptr);
}

// Does nothing when run. The menu tests need its address, which the key lookup compares.
int Command(int) { return 0; }

TEST_F(ItemDrawingTest, AMenuEntryDashDrawsASeparatorAndNothingElse) {
  PortCanvas canvas(120, 20);
  MenuCommandItem e{.item = {kKindMenuEntry}, .command = &Command, .label = Text("-")};
  Draw(e.spec(), 0, 0, 100, 12, nullptr);
  // The line lies at half of the row height, 12 / 2 = 6. The pixel checks then show ink on that
  // one row and none above or below it.
  const std::vector<Call> expected = {{"EraseBox", 0, 0, 100, 12}, {"Separator", 0, 6, 100, 0}};
  EXPECT_EQ(Calls(), expected);
  EXPECT_GT(canvas.InkIn(0, 6, 100, 1), 0);
  EXPECT_EQ(canvas.InkIn(0, 0, 100, 6) + canvas.InkIn(0, 7, 100, 5), 0);
}

// Knows a command by its function address, not by the entry's label. Null means that the command
// has no key.
const char* KeyOfCommand(MenuHandler command, int) { return command == &Command ? "Ctrl+K" : nullptr; }

TEST_F(ItemDrawingTest, AMenuEntryShowsItsCommandsKeyAtTheRight) {
  SetKeyAssignmentLookup(&KeyOfCommand);
  PortCanvas canvas(200, 20);
  ForceFontSize(2);
  // Measured after the font size is forced; otherwise the width could belong to a different font
  // from the one used to draw.
  const int keyWidth = TextWidth("Ctrl+K");
  MenuCommandItem e{.item = {kKindMenuEntry}, .command = &Command, .label = Text(" Open")};
  Draw(e.spec(), 0, 0, 160, Port().lineHeight, nullptr);
  const Call* key = Find("DrawKeyAssignment");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->d, keyWidth);
  const Call* label = Find("DrawTextFitted");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->a, 12);
  // The label starts at 12 and would have 160 - 12 = 148 pixels; the key's reserved width is taken
  // from that, so the two texts cannot overlap.
  EXPECT_EQ(label->c, 160 - 12 - KeyAssignmentWidth("Ctrl+K")) << "the label gives way to the key";
  EXPECT_GT(canvas.InkIn(160 - keyWidth, 0, keyWidth, Port().lineHeight), 0) << "the key ends at the right edge";
  // The canvas is wider than the entry, so a key drawn past the right edge would leave ink here.
  EXPECT_EQ(canvas.InkIn(160, 0, 40, 20), 0);

  MenuCommandItem plain{.item = {kKindMenuEntry}, .command = &Command, .label = Text(" Open")};
  // With no lookup set and no key for this command, the label gets the full 148 pixels back.
  SetKeyAssignmentLookup(nullptr);
  Calls().clear();
  Draw(plain.spec(), 0, 0, 160, Port().lineHeight, nullptr);
  EXPECT_EQ(Find("DrawKeyAssignment"), nullptr);
  EXPECT_EQ(Find("DrawTextFitted")->c, 160 - 12);
}

TEST_F(ItemDrawingTest, WithoutALookupAMenuEntryShowsTheKeyOfTheKeyCommandItRuns) {
  // The order matters: the preferences record must exist before the default keys are loaded into
  // it. TearDown clears the record again.
  SetFreshPreferences();
  ReloadDefaultKeys();  // the default key assignments
  // The expected text is read from the loaded assignments, so the test does not fix which key it
  // is.
  const std::string quit = KeyCommandText(760);
  ASSERT_FALSE(quit.empty()) << "Quit has a default key";
  SetKeyAssignmentLookup(nullptr);
  PortCanvas canvas(200, 20);
  ForceFontSize(2);
  // The entry names only the handler. Its key must be found by going from QuitCmd to the key
  // command that runs it.
  MenuCommandItem e{.item = {kKindMenuEntry}, .command = &QuitCmd, .label = Text(" Quit")};
  Draw(e.spec(), 0, 0, 160, Port().lineHeight, nullptr);
  const Call* key = Find("DrawKeyAssignment");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->d, TextWidth(quit.c_str()));
}

// The entry's own value, 5, arrives with an offset that says what is asked: 0x100 + 5 asks whether
// it is enabled, 0x200 + 5 whether it is checked. Any other value gets -1, so a plain call with 5
// would not pass for a state query.
int AnswerState(int value) {
  if (value == 0x100 + 5) return 0;  // disabled
  if (value == 0x200 + 5) return 1;  // checked
  return -1;
}

TEST_F(ItemDrawingTest, AMenuEntryAsksItsCommandForItsStates) {
  PortCanvas canvas(120, 20);
  MenuCommandItem e{.item = {static_cast<uint16_t>(kKindMenuEntry | kItemAskEnabled | kItemAskCheck)},
                    .command = &AnswerState, .label = Text("Item"), .value = 5};
  UpdateMenuEntryState(&e);
  // The disabled state is stored as a bit in the same field that holds the value 5, so after an
  // update the field is no longer just the number given.
  EXPECT_TRUE(e.value & kMenuDisabled);
  EXPECT_TRUE(MenuEntryChecked(&e));
  // A leading 0xFB byte in the label marks the entry as checked, with no command to ask. The hex
  // escape ends at M because M is not a hex digit; a label starting with A to F would have to be
  // split into two literals.
  MenuCommandItem marked{.item = {kKindMenuEntry}, .label = Text("\xFBMarked")};
  EXPECT_TRUE(MenuEntryChecked(&marked));
  Draw(marked.spec(), 0, 0, 100, 12, nullptr);
  EXPECT_NE(Find("CheckMark"), nullptr);
}

TEST_F(ItemDrawingTest, AMenuEntrysCheckMarkIsTheOneTheNativeMenusKeep) {
  MenuCommandItem e{.item = {static_cast<uint16_t>(kKindMenuEntry | kItemAskCheck)},
                    .command = &AnswerState, .label = Text("Item"), .value = 5};
  // Puts the command's answer into the check mark, which the calls below then read and change from
  // the other side.
  UpdateMenuEntryState(&e);
  EXPECT_TRUE(ItemCheckMark(e.spec())) << "the entry's answer is the native menus' check mark";
  SetItemCheckMark(e.spec(), false);
  EXPECT_FALSE(MenuEntryChecked(&e)) << "a mark the native menus clear is cleared for the form's entry";
  SetItemCheckMark(e.spec(), true);
  EXPECT_TRUE(MenuEntryChecked(&e));
  // Leaves no mark behind for an item that is about to go out of scope.
  SetItemCheckMark(e.spec(), false);
}

// ---- background and highlight --------------------------------------------------

TEST_F(ItemDrawingTest, TheHighlightBitInvertsExactlyTheBox) {
  BarItem bar{.head = {.item = {kKindBar}, .minimum = 0, .maximum = 127, .format = 2}};
  ValueItem number = NumberAt();
  ColorBoxItem colour{.item = {kKindColorBox}, .style = 15};
  // Two value kinds and one fixed object, because the highlight must work the same for each.
  SpecItem* items[] = {bar.spec(), number.spec(), colour.spec()};
  for (SpecItem* item : items) {
    SCOPED_TRACE(item->flags);
    uint8_t data[1] = {64};
    // The items are reused, so the flags are saved here and restored after the second drawing.
    const uint16_t plain = item->flags;
    std::vector<uint32_t> before, after;
    {
      PortCanvas canvas(100, 40);
      // Both canvases start with the same fill. Otherwise pixels outside the box could differ for
      // reasons that have nothing to do with the highlight.
      canvas.Fill(0x00336699);
      Draw(item, 10, 8, 60, 20, data);
      before = canvas.Pixels();
    }
    item->flags = static_cast<uint16_t>(plain | kItemHighlight);
    if (EndKind(plain) == kKindBar) bar.style = -1;
    {
      PortCanvas canvas(100, 40);
      canvas.Fill(0x00336699);
      Calls().clear();
      Draw(item, 10, 8, 60, 20, data);
      after = canvas.Pixels();
    }
    item->flags = plain;
    // Inverting must come last, because whatever was drawn after it would keep its normal colours.
    EXPECT_EQ(Calls().back(), (Call{"InvertBox", 10, 8, 60, 20}));
    int changed = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint32_t b = before[static_cast<size_t>(y * 100 + x)], a = after[static_cast<size_t>(y * 100 + x)];
        const bool inside = x >= 10 && x < 70 && y >= 8 && y < 28;
        // Exclusive or with 0x00FFFFFF flips every colour bit, so an inside pixel always changes.
        // The count below must therefore be the full 60 * 20 = 1200.
        if (inside) EXPECT_EQ(a, b ^ 0x00FFFFFFu) << x << "," << y;
        else EXPECT_EQ(a, b) << x << "," << y;
        changed += a != b;
      }
    EXPECT_EQ(changed, 60 * 20);
  }
}

TEST_F(ItemDrawingTest, TheBackgroundStepFollowsTheFlags) {
  struct Case {
    uint16_t flags;
    uint8_t drawing;
    const char* step;  // nullptr: none
  } cases[] = {
      {kItemFramedBackground | kItemErasedBackground, 1, "DrawInsetBox"},
      {kItemFramedBackground, 1, "FrameBox"},
      {kItemErasedBackground, 1, "EraseBox"},
      {kItemErasedBackground, 0, nullptr},
      {kItemErasedBackground | kItemHighlight, 0, "EraseBox"},
      {kItemFramedBackground | kItemHighlight, 0, nullptr},
  };
  // With drawing set, both flags together give the inset box and either one alone its own step.
  // With drawing off, erasing still happens if the highlight bit is set, since inverting needs a
  // fresh background, but framing does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    PortCanvas canvas(100, 40);
    ColorBoxItem item{.item = {static_cast<uint16_t>(kKindColorBox | c.flags)}, .style = 0};
    Calls().clear();
    // Repeats the steps of Draw by hand, because Draw always sets the drawing flag and half of the
    // cases need it off.
    ForceFontSize(2);
    Walk().w = 30;
    Walk().h = 10;
    Walk().drawing = c.drawing;
    DrawSpecEnd(item.spec(), 5, 5, nullptr);
    if (c.step) {
      ASSERT_FALSE(Calls().empty());
      EXPECT_EQ(Calls().front(), (Call{c.step, 5, 5, 30, 10}));
    } else {
      // A highlighted item may still be inverted, so either no call at all or an inversion as the
      // first call shows that the background step was skipped.
      EXPECT_TRUE(Calls().empty() || Calls().front().name == "InvertBox");
    }
  }
}

TEST_F(ItemDrawingTest, UndefinedKindsAlertAndDrawNothing) {
  SpecItem value{0x1F};
  SpecItem fixed{0x07};
  PortCanvas canvas(40, 40);
  Draw(&value, 0, 0, 20, 20, nullptr);
  Draw(&fixed, 0, 0, 20, 20, nullptr);
  // Kind 0x1F is reported as a value and 0x07 as a fixed object, in the order drawn. Neither may
  // leave ink behind.
  EXPECT_EQ(AlertsShown(), (std::vector<std::string>{"[1][Undefined ID End-Value][EXIT]",
                                                      "[3][Undefined ID End-Fixob][EXIT]"}));
  EXPECT_EQ(canvas.InkIn(0, 0, 40, 40), 0);
}


// ---- switches and scroll bars ---------------------------------------------------

TEST_F(ItemDrawingTest, ASwitchDrawsItsStateByItsStyle) {
  struct Case {
    uint8_t style;
    uint8_t data;
    const char* primitive;
    int state;  // the button state, or whether the box or triangle is on
  } cases[] = {
      {0x40, 1, "DrawCheckBox", 1},  {0x40, 0, "DrawCheckBox", 0}, {0x60, 1, "DrawCheckBox", 0},
      {0x41, 1, "DrawTriangle", 1},  {0x15, 1, "DrawButton", 5},   {0x15, 0, "DrawButton", 2},
  };
  // Bit 0x20 turns the shown state round: data 1 gives a ticked box with style 0x40 and an empty
  // one with 0x60. Style 0x15 draws a button, whose state is 5 when on and 2 when off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    PortCanvas canvas(100, 30);
    SwitchItem s{.item = {kKindSwitch}, .style = c.style, .mask = 1, .caption = Text("On")};
    uint8_t data[1] = {c.data};
    Calls().clear();
    Draw(s.spec(), 2, 2, 80, 12, data);
    const Call* call = Find(c.primitive);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->d, c.state);
    // The styles with bit 0x40 place the caption beside the mark. With x 2 and height 12 it starts
    // at 2 + 12 + 3 = 17.
    if (c.style & 0x40) {
      const Call* caption = Find("DrawLabelledBox");
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->a, 2 + 12 + (15 - 12)) << "the caption right of the box";
    }
  }
}

TEST_F(ItemDrawingTest, AScrollBarComputesItsThumbOnceAndPlacesItByThePosition) {
  struct Case {
    uint8_t kind;
    int w, h;
    int32_t total, position;
    int thumb, at;
  } cases[] = {
      {kKindVScrollBar, 16, 200, 100, 50, 21, (200 - 32 - 21) * 50 / 100},
      {kKindHScrollBar, 300, 16, 0x20000000, 0x10000000, 33, (300 - 32 - 33) / 2},
      {kKindVScrollBar, 16, 200, 0, 50, 21, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PortCanvas canvas(320, 220);
    ValueItem bar{.head = {.item = {c.kind}, .maximum = 1000}};
    // The total is at bytes 0 to 3, the thumb at 4 and 5, and the position at 6 to 9. The bar is
    // given the address of the position and reaches back for the rest, so a record cut down to its
    // position would be read out of bounds. The copies use memcpy because offset 6 is not aligned
    // for a 32-bit value.
    uint8_t record[10] = {};
    std::memcpy(record, &c.total, 4);
    std::memcpy(record + 6, &c.position, 4);
    Calls().clear();
    Draw(bar.spec(), 0, 0, c.w, c.h, record + 6);
    int16_t thumb = 0;
    std::memcpy(&thumb, record + 4, 2);
    // The thumb starts at 0 and the drawing writes it into the record. For height 200 it is 21,
    // whether the total is 100 or 0.
    EXPECT_EQ(thumb, c.thumb) << "written back before the data";
    const Call* call = Find(c.kind == kKindVScrollBar ? "DrawVScrollBar" : "DrawHScrollBar");
    ASSERT_NE(call, nullptr);
    // The thumb's free way is the length less 32 less the thumb: 200 - 32 - 21 = 147, and half of
    // it rounds down to 73. In the second row 0x10000000 * 235 exceeds 32 bits, so the product
    // must be formed wider. A total of 0 gives 0 instead of a division.
    EXPECT_EQ(call->c, c.at);
    EXPECT_EQ(call->d, c.thumb);
  }
}

TEST_F(ItemDrawingTest, FixedTextKindsDrawTheirTexts) {
  PortCanvas canvas(200, 40);
  TextItem text{.item = {kKindText}, .text = Text("Label")};
  DataTextItem atData{.item = {kKindDataText}};
  // The text is not in the item: this kind treats the data pointer itself as the string.
  char shown[] = "Data";
  Draw(text.spec(), 0, 0, 60, 12, nullptr);
  EXPECT_GT(canvas.InkIn(0, 0, 60, 14), 0);
  Draw(atData.spec(), 100, 0, 60, 12, reinterpret_cast<DataPtr>(shown));
  EXPECT_GT(canvas.InkIn(100, 0, 60, 14), 0);
  Calls().clear();
  // Draw would set the flag again, so DrawSpecEnd is called directly.
  Walk().drawing = 0;
  DrawSpecEnd(atData.spec(), 100, 20, reinterpret_cast<DataPtr>(shown));
  EXPECT_EQ(Find("DrawText"), nullptr) << "text at data only while drawing";
}

// ---- redraw routines -------------------------------------------------------------

TEST_F(ItemDrawingTest, RedrawFormRectWalksOnlyForKinds0And256) {
  ColorBoxItem box{.item = {kKindColorBox}, .style = 15};
  PlacementItem placed{.head = {.item = {kKindPlacement}, .x = 20, .y = 20, .w = 30, .h = 10}, .child = box.spec()};
  struct Case {
    int kind, w, margin;
    bool drawn;
  } cases[] = {{0, 40, 0, true}, {256, 40, 0, true}, {1, 40, 0, false}, {2, 40, 2, false}, {0, 4, -3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PortCanvas canvas(100, 60);
    Walk().formRoot = placed.spec();
    Calls().clear();
    RedrawFormRect(10, 10, c.w, 30, c.kind, c.margin);
    EXPECT_EQ(canvas.InkIn(0, 0, 100, 60) > 0, c.drawn);
    EXPECT_EQ(Find("DrawBox") != nullptr, c.drawn);
  }
}

TEST_F(ItemDrawingTest, DrawItemDrawsTheItemWhereverItStands) {
  ColorBoxItem box{.item = {kKindColorBox}, .style = 15};
  ColorBoxItem other{.item = {kKindColorBox}, .style = 15};
  // This placement and the next share one box item, so a single item appears at two places. The
  // third placement holds a different item that looks the same.
  PlacementItem a{.head = {.item = {kKindPlacement}, .x = 0, .y = 0, .w = 10, .h = 10}, .child = box.spec()};
  PlacementItem b{.head = {.item = {kKindPlacement}, .x = 50, .y = 0, .w = 10, .h = 10}, .child = box.spec()};
  PlacementItem c{.head = {.item = {kKindPlacement}, .x = 20, .y = 20, .w = 10, .h = 10}, .child = other.spec()};
  SpecItem* const run[] = {a.spec(), b.spec(), c.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 100, .h = 60}, .run = run};
  PortCanvas canvas(100, 60);
  Walk().formRoot = root.spec();
  DrawItem(box.spec());
  // The search does not stop at the first match, so both places are drawn.
  EXPECT_EQ(CountOf("DrawBox"), 2);
  EXPECT_GT(canvas.InkIn(0, 0, 10, 10), 0);
  EXPECT_GT(canvas.InkIn(50, 0, 10, 10), 0);
  EXPECT_EQ(canvas.InkIn(20, 20, 10, 10), 0) << "the other item stays";
  Calls().clear();
  DrawItem(b.spec());
  ASSERT_EQ(CountOf("DrawBox"), 1) << "a container draws its subtree";
  // Given a container instead of the shared box, just the appearance at x 50 is drawn.
  EXPECT_EQ(Find("DrawBox")->a, 50);
  Calls().clear();
  RedrawItemWithFlags(1, nullptr);
  EXPECT_TRUE(Calls().empty());
}

// A clipped list of rows of four bytes: a number on byte 0 and one on byte 2.
struct RowsForm {
  static constexpr int kRows = 2000;
  static constexpr int kRowHeight = 12;
  // 2000 rows of four bytes each. All of them start at 1, so a value written by a test stands out.
  std::vector<uint8_t> data = std::vector<uint8_t>(kRows * 4, 1);
  ValueItem first = NumberAt();
  ValueItem second = NumberAt();
  PlacementItem secondAt{.head = {.item = {kKindPlacement}, .data = 2, .x = 40, .w = 30, .h = kRowHeight},
                         .child = second.spec()};
  // The members point at each other. They must stay declared in this order, and a RowsForm must
  // not be copied or moved, because the copy's pointers would still lead into the original.
  SpecItem* const rowRun[2] = {first.spec(), secondAt.spec()};
  ListItem row{.head = {.item = {kKindList}, .w = 80, .h = kRowHeight}, .run = rowRun};
  // Row i lies at y 12 * i and takes its data from byte 4 * i; the tests below rely on both.
  ArrayItem rows{.head = {.item = {kKindVArray}, .w = 80, .h = kRows * kRowHeight}, .step = kRowHeight,
                 .dataStep = 4, .child = row.spec()};
  SpecItem* const listRun[1] = {rows.spec()};
  ListItem list{.head = {.item = {static_cast<uint16_t>(kKindClippedList | kItemAbsoluteData)}, .absoluteData = nullptr,
                         .w = 80, .h = kRows * kRowHeight},
                .dataLength = kRows * 4, .run = listRun};
  ValueItem outside = NumberAt();
  PlacementItem outsideAt{.head = {.item = {kKindPlacement}, .x = 200, .y = 0, .w = 30, .h = 12},
                          .child = outside.spec()};
  SpecItem* const rootRun[2] = {list.spec(), outsideAt.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 640, .h = 480}, .run = rootRun};
  uint8_t outsideData[4] = {};
  // Ties the list to its own buffer, so its fields do not depend on FormData(), which serves the
  // field outside the list.
  RowsForm() { list.head.absoluteData = data.data(); }
  DataPtr Row(int i) { return data.data() + 4 * i; }
};

TEST_F(ItemDrawingTest, RedrawFieldsForDataRedrawsOnlyTheFieldsBoundToTheRange) {
  PortCanvas canvas(640, 480);
  RowsForm form;
  Walk().formRoot = form.root.spec();
  FormData() = form.outsideData;
  struct Case {
    int offset, length;
    std::vector<int> ys;  // the rows' y of each field drawn, in order
  } cases[] = {
      {5 * 4, 4, {5 * 12, 5 * 12}},
      {5 * 4, 1, {5 * 12}},
      {5 * 4 + 2, 2, {5 * 12}},
      {7 * 4, 8, {7 * 12, 7 * 12, 8 * 12, 8 * 12}},
      {1900 * 4, 4, {}},  // outside the clip: nothing to draw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // The list must be empty again for each case, since the y values of all DrawValue calls are
    // collected.
    Calls().clear();
    RedrawFieldsForData(form.data.data() + c.offset, c.length);
    std::vector<int> ys;
    for (const Call& call : Calls())
      if (call.name == "DrawValue") ys.push_back(call.d);
    EXPECT_EQ(ys, c.ys);
  }
  // The whole list's data: the list is drawn whole (its visible rows).
  Calls().clear();
  RedrawFieldsForData(form.data.data(), RowsForm::kRows * 4);
  // Of the 2000 rows, 480 / 12 = 40 fit into the height, with two numbers each: 80 calls.
  EXPECT_EQ(CountOf("DrawValue"), 2 * (480 / RowsForm::kRowHeight));
  // Data outside every list: only the field bound to it.
  Calls().clear();
  RedrawFieldsForData(form.outsideData, 1);
  ASSERT_EQ(CountOf("DrawValue"), 1);
  // The x of the field outside the list; a row's number would be at 0 or 40.
  EXPECT_EQ(Find("DrawValue")->c, 200);
}

TEST_F(ItemDrawingTest, BroadcastAndSetValueOfFieldChangeEveryMatchingAppearance) {
  PortCanvas canvas(640, 480);
  RowsForm form;
  Walk().formRoot = form.root.spec();
  FormData() = form.outsideData;
  // The item and the data must both match: row 3 of the second number is byte 3 * 4 + 2 = 14. The
  // same item in row 4, and the first number in row 3, keep their 1.
  EXPECT_TRUE(BroadcastFieldValue(form.second.spec(), form.Row(3) + 2, kSetAbsolute, 77));
  EXPECT_EQ(form.Row(3)[2], 77);
  EXPECT_EQ(form.Row(4)[2], 1);
  EXPECT_EQ(form.Row(3)[0], 1);
  // This data is on the form, but it belongs to another item, so there is no match and the answer
  // is false.
  EXPECT_FALSE(BroadcastFieldValue(form.second.spec(), form.outsideData, kSetAbsolute, 9));
  ValueItem absent = NumberAt();
  // Null data does not narrow the search, so the answer is false because the item is nowhere in
  // the form.
  EXPECT_FALSE(BroadcastFieldValue(absent.spec(), nullptr, kSetAbsolute, 9));
}

TEST_F(ItemDrawingTest, SetItemFlagsChangesAndRedrawsEveryAppearanceThatMatches) {
  ColorBoxItem box{.item = {kKindColorBox}, .style = 15};
  PlacementItem a{.head = {.item = {kKindPlacement}, .x = 0, .y = 0, .w = 10, .h = 10}, .child = box.spec()};
  PlacementItem b{.head = {.item = {kKindPlacement}, .x = 50, .y = 0, .w = 10, .h = 10}, .child = box.spec()};
  SpecItem* const run[] = {a.spec(), b.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 100, .h = 60}, .run = run};
  PortCanvas canvas(100, 60);
  Walk().formRoot = root.spec();
  // Both placements share one item, so the flag changed at the first appearance is already set
  // when the walk reaches the second.
  SetItemFlags(box.spec(), true, kItemHighlight, kItemHighlight, 0);
  EXPECT_EQ(box.item.flags, kKindColorBox | kItemHighlight);
  EXPECT_EQ(CountOf("InvertBox"), 1) << "the second appearance no longer matches";
  Calls().clear();
  SetItemFlags(box.spec(), true, kItemHighlight, kItemHighlight, 0);
  // The flag is already set, so nothing matches and nothing is redrawn.
  EXPECT_TRUE(Calls().empty());
  SetItemFlags(box.spec(), false, kItemHighlight, 0, 0);
  EXPECT_EQ(box.item.flags, kKindColorBox);
  // Clearing works the same way: the first appearance is redrawn without the highlight, and the
  // second finds the flag already gone.
  EXPECT_EQ(CountOf("DrawBox"), 1);
}

}  // namespace
}  // namespace orvandel
