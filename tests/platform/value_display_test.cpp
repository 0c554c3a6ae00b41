// Value display formats: the cells every format code shows, the integer
// formatter and its variants, the drawn cells on a canvas, the string lists
// and their bounds, hot-key stripping, the fuzzy list match, the no-case
// comparison and the typed-number helpers.
#include "forms/value_display.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "forms/small_icons.h"
#include "forms/value_parser.h"
#include "host/kernel/resources.h"
#include "platform/cell_text.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/preferences.h"
#include "tests/forms/form_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::PortCanvas;

// Hard space, written as ~ in the expected texts below.
std::string Cells(const char* pattern) {
  // The pattern is copied byte for byte and only the tildes change, so the result has as many
  // characters as the pattern. The table test below relies on this when it takes the cell count
  // from the unconverted pattern.
  std::string s(pattern);
  for (char& c : s) {
    if (c == '~') c = static_cast<char>(0xA0);
  }
  return s;
}

// Zero text, fill character, list field width and shared options are state that outlives a single
// test. The tests write to them freely through references, and the fixture puts them back, so a
// test that leaves '*' as the fill cannot change the padding expected by the next one.
class ValueDisplayTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Note names depend on the shared options: with none set, 60 reads C3, and with the octave bit
    // it reads C4.
    Preferences().SetSharedOptions(0);
  }
  void TearDown() override {
    // These resets run before the base class takes its own state down, and also after a failed
    // assertion, which is why the tests do not restore the values themselves.
    Preferences().SetSharedOptions(0);
    ZeroText() = " ";
    FillCharacter() = kHardSpace;
    ListFieldWidth() = 0;
    FormTest::TearDown();
  }
};

// ---- the formats table -------------------------------------------------------

struct FormatCase {
  // The value is handed over with all its 32 bits, so a case can also check what a code does with
  // numbers too wide for it.
  int32_t value;
  int code;
  const char* cells;  // ~: a hard space (an empty cell); nullptr: nothing drawn
  // A single blank is the default. With it a zero leaves only empty cells in codes such as 3,
  // while code 10 still writes its 0.
  const char* zeroText = " ";
  // Selects the octave option for this one case; the loop turns it into the shared option bit.
  bool octaveHigher = false;
};

TEST_F(ValueDisplayTest, EveryCodeShowsItsValueInItsCells) {
  // Codes from 256 name string lists, and adding 64 moves to entries one character wider. 450 is
  // 256 + 3 * 64 + 2, so list 2 of width 4; 768 is 256 + 8 * 64, so list 0 of width 9. 1282 is 256
  // + 16 * 64 + 2, which would be width 17 and wraps to width 1, list 2. Among the numbers, 70000
  // under code 65 keeps its low 16 bits: 70000 - 65536 = 4464.
  const FormatCase cases[] = {
      // Decimal fields.
      {-5, 0, "-"},        // a one-cell field holds only the minus
      {-5, 8, "-"},
      {0, 3, "~~~~"},      // the default zero text erases the field
      {0, 3, "~~~-", "-"}, // another zero text after code cells
      {0, 0x1002, "~~1"},  // 0x1000 shows value + 1
      {0, 10, "~~0"},
      {42, 3, "~~42"},
      {-42, 3, "-~42"},
      {12345, 2, "12345"},  // too many digits: written whole, never garbled
      {7, 62, "~~~~~7"},
      {-7, 64, "-~~~~~~7"},
      {-123, 65, "-123"},
      {70000, 65, "4464"},  // the 16-bit value
      // Percentages and signed offsets.
      {100, 226, "~~~"},
      {50, 226, "50%"},
      {5, 226, "~5%"},
      {0, 227, "~~~~"},
      {7, 227, "~~7%"},
      {5, 223, "+~5"},
      {123, 223, "123"},
      {0, 223, "~~~"},
      {-5, 223, "-~5"},
      {5, 224, "+~~5"},
      // Names.
      {60, 214, "  C3"},
      {60, 214, "  C4", " ", true},
      {0, 214, " C-2"},
      {127, 214, "  G8"},
      {127, 214, "  G9", " ", true},
      {128, 214, "----"},
      {-1, 214, "----"},
      {7, 220, "        Volume"},
      {3, 220, "        Ctrl 3"},
      {33, 220, "     (#01 LSB)"},
      {125, 220, " Omni Mode  On"},
      {128, 220, "--------------"},
      {0x43, 225, "        Yamaha"},
      {0xC3, 225, "        Yamaha"},  // the low seven bits
      {0x00, 225, "              "},
      {0x45, 225, "              "},  // unassigned
      // Note values and denominators.
      {480, 228, " 1/8~"},
      {-960, 228, "-1/4~"},
      {40, 228, " 1/96"},
      {100, 228, "~~100"},
      {0, 228, "~~~~~"},
      {3, 210, "~~~4"},
      {14, 210, "3840"},
      {15, 210, "----"},
      {-1, 210, "----"},
      // Fixed points and tempo.
      {1200000, 212, "~120.0000"},
      {12345, 222, "~1.2345"},
      {-12345, 222, "-1.2345"},
      {1234567, 229, "123.4567"},
      {1234567, 230, "~123.4567"},
      {12345, 234, "~~1.23"},
      // Words, characters and hexadecimal.
      {0, 216, "All   "},
      {16, 219, "~16"},
      {0, 221, "Base"},
      {9, 221, "~~~9"},
      {0, 231, "off"},
      {65, 26, "A"},
      {0xAB, 233, "~$AB"},
      {0x1FF, 233, "~$FF"},
      {0x7F, 232, "~127"},  // no window shows hexadecimal
      {17, 20, "unknown"},
      {5, 100, "unknown"},
      // Nothing.
      {5, 255, nullptr},
      {5, 2048, nullptr},
      {5, 0x2800, nullptr},  // option bits cleared: 2048
      // String lists: fixed width, zero-separated, TextIDs, out of range.
      {5, 256, "5"},
      {15, 256, "F"},
      {16, 256, "-"},
      {1, 1282, "B"},  // widths wrap after 16: list 258
      {2, 450, "UpDn"},
      {7, 450, "----"},
      {70000, 450, "----"},  // a raw value past 16 bits
      {1, 449, "Up"},        // a zero-separated entry at its own length
      {3, 449, "Hide"},
      {4, 449, "----"},
      {1, 322, "On"},
      {0, 322, "  "},
      {2, 322, "--"},
      {0, 388, "/~1"},
      {13, 388, "192"},
      {0, 768, "Bass-8   "},
      {28, 768, "T A B    "},
      {29, 768, "---------"},
      {0, 832, "----------"},  // an empty placeholder list
      {0, 706, "Score"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "value " << c.value << " code " << c.code);
    // Zero text and options are set for each case, also when they are the defaults; otherwise a
    // case would inherit the setting of the one before it.
    ZeroText() = c.zeroText;
    Preferences().SetSharedOptions(c.octaveHigher ? PreferencesRef::kNotesOctaveHigherBit : 0);
    ValueCells v = FormatValueCells(c.value, c.code);
    // For a code that draws nothing only the layout is checked. The loop then moves on, because
    // there is no expected text to compare and a null pointer must not reach Cells.
    if (!c.cells) {
      EXPECT_EQ(v.layout, CellLayout::kNothing);
      continue;
    }
    EXPECT_NE(v.layout, CellLayout::kNothing);
    EXPECT_EQ(std::string(v.text), Cells(c.cells));
    // The pattern can be measured before its tildes are converted, since one tilde stands for
    // exactly one hard space.
    EXPECT_EQ(v.cells, static_cast<int>(std::strlen(c.cells)));
  }
}

// Code 232 has no fixed base: it looks at the current editor window while formatting. The same
// 0x7F gives $7F when bit 0 of view byte 1 is set and 127 when it is clear.
TEST_F(ValueDisplayTest, HexadecimalSysexViewTurnsCode232IntoHex) {
  testing::TestEditorWindow window(1);
  window.SetViewByte(1, 0x01);
  SetCurrentEditorWindow(window.address());
  EXPECT_EQ(std::string(FormatValueCells(0x7F, 232).text), Cells("~$7F"));
  window.SetViewByte(1, 0);
  EXPECT_EQ(std::string(FormatValueCells(0x7F, 232).text), Cells("~127"));
  // The window is a local object, so it must stop being the current one before it is destroyed;
  // later calls would otherwise look up a window that is gone.
  SetCurrentEditorWindow(0);
}

// ---- the integer formatter ------------------------------------------------------

TEST_F(ValueDisplayTest, FormatIntWritesEveryValueInItsField) {
  // For the small codes the field has code + 1 cells: code 2 pads 0 to three cells and code 7 pads
  // 10 to eight. Code 15 gives eight cells as well, and 65 does not pad at all. Unlike the table
  // above, FormatInt keeps all 32 bits under code 65, so 99999 stays 99999. INT32_MIN has no
  // positive counterpart in 32 bits and must still come out with all its digits.
  struct Case {
    int32_t value;
    int code;
    const char* text;
  } cases[] = {
      {0, 2, "~~0"},         {0, 0, "0"},          {-1, 0, "-"},
      {-1, 1, "-1"},         {7, 65, "7"},         {-7, 65, "-7"},
      {99999, 65, "99999"},  {123456, 65, "123456"}, {1234567, 65, "1234567"},
      {INT32_MIN, 7, "-2147483648"}, {INT32_MAX, 7, "2147483647"}, {INT32_MIN, 0, "-"},
      {10, 7, "~~~~~~10"},   {-10, 7, "-~~~~~10"}, {5, 15, "~~~~~~~5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " code " << c.code);
    // The longest text expected here is the eleven characters of INT32_MIN, wider than its
    // eight-cell field, so the buffer has to be sized for the number and not for the field.
    char buffer[16] = {};
    // The returned pointer marks the end of the text, and the string is built from it without
    // relying on a terminating zero.
    char* end = FormatInt(buffer, c.value, c.code);
    EXPECT_EQ(std::string(buffer, end), Cells(c.text));
  }
}

TEST_F(ValueDisplayTest, TheVariantsUseTheirFillForOneCallOnly) {
  // One buffer serves all the calls. Each string stops at the returned end, so what a longer
  // earlier text left behind does not show.
  char buffer[16] = {};
  EXPECT_EQ(std::string(buffer, FormatIntFill(buffer, 7, 2, '0')), "007");
  // The variant swaps the shared fill character while it formats and must put it back, or later
  // numbers would be padded with zeros.
  EXPECT_EQ(FillCharacter(), kHardSpace);
  EXPECT_EQ(std::string(buffer, FormatIntSpaces(buffer, -7, 3)), "-  7");
  EXPECT_EQ(FillCharacter(), kHardSpace);
  // The character gives the number of cells directly: '3' makes three, whereas the numeric code 3
  // makes four.
  EXPECT_EQ(std::string(buffer, FormatIntByCode(buffer, 7, '3')), Cells("~~7"));
  EXPECT_EQ(std::string(buffer, FormatHexByte(buffer, 0x1F, 0)), "$1F");
  // Only the low byte is written, so 0x3A1F shows as $1F. Code 232 adds one cell of padding that
  // code 0 does not have.
  EXPECT_EQ(std::string(buffer, FormatHexByte(buffer, 0x3A1F, 232)), Cells("~$1F"));
  EXPECT_EQ(std::string(buffer, FormatFraction(buffer, 47, 10)), Cells("~~~4.7"));
  EXPECT_EQ(std::string(buffer, FormatFraction(buffer, -47, 10)), Cells("-~~4.7"));
  // A divisor of 0 leaves the value whole with a zero decimal, so 5 reads 5.0.
  EXPECT_EQ(std::string(buffer, FormatFraction(buffer, 5, 0)), Cells("~~~5.0")) << "no division by zero";
  EXPECT_EQ(std::string(buffer, FormatTempoValue(buffer, 1200000)), Cells("~120.0000"));
  // Tempo has four decimals: 605 / 10000 is 0.0605, so the zeros after the point have to be kept.
  EXPECT_EQ(std::string(buffer, FormatTempoValue(buffer, 605)), Cells("~~~0.0605"));
  EXPECT_EQ(std::string(buffer, FormatFixedPoint(buffer, -5000, 3)), "-0.5000");
  // The digits outgrow the field and are written whole, with the point still four places from the
  // right.
  EXPECT_EQ(std::string(buffer, FormatFixedPoint(buffer, INT32_MIN, 5)), "-214748.3648");
  ZeroText() = "-";
  FillCharacter() = '*';
  EXPECT_EQ(std::string(buffer, FormatInt(buffer, 3, 2)), "**3") << "FormatInt pads with the fill character";
}

TEST_F(ValueDisplayTest, NoteNamesFollowTheOctaveOption) {
  char name[8];
  // The octave is the number divided by 12, less 2: 60 / 12 - 2 = 3 gives C3, and 1 falls in
  // octave -2 as C#-2. The option set further down raises the result by one.
  FormatNoteName(name, 60);
  EXPECT_STREQ(name, "C3");
  FormatNoteName(name, 1);
  EXPECT_STREQ(name, "C#-2");
  // Note numbers end at 127, so 200 gets the dash text and not a name in a higher octave.
  FormatNoteName(name, 200);
  EXPECT_STREQ(name, "----");
  Preferences().SetSharedOptions(PreferencesRef::kNotesOctaveHigherBit);
  FormatNoteName(name, 60);
  EXPECT_STREQ(name, "C4");
  FormatNoteName(name, 127);
  EXPECT_STREQ(name, "G9");
}

// ---- drawing -----------------------------------------------------------------------

class ValueDrawingTest : public ValueDisplayTest {
 protected:
  // Both canvases get the form's font; the expected one is drawn with the
  // host's text output directly.
  static void UseFont(PortCanvas& canvas) {
    // The canvas passed last stays the target of the port. The tests therefore prepare the
    // expected canvas first and call this again for the drawn one just before DrawValue.
    Port().dc = canvas.dc();
    ForceFontSize(2);
    SelectFontForSize();
  }
  // Measures with the font of the port's current canvas, so UseFont has to run first. A character
  // can be narrower than its cell, which matters when the expected text is right-aligned.
  static int Width(const char* text) {
    host::SIZE size{};
    host::GetTextExtentPoint32(Port().dc, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
  }
};

TEST_F(ValueDrawingTest, ANegativeValueInOneCellDrawsOnlyTheMinusAtTheLeftEdge) {
  PortCanvas drawn(120, 40), expected(120, 40);
  UseFont(expected);
  host::TextOut(expected.dc(), 10, 5, "-", 1);
  UseFont(drawn);
  int width = DrawValue(-5, 0, 10, 5);
  // The returned width is that of the field, one cell, and not the pixel width of the minus.
  EXPECT_EQ(width, Port().charWidth);
  // Two blank canvases would also be equal, so some ink is required before the pixels are
  // compared.
  EXPECT_GT(drawn.InkIn(0, 0, 120, 40), 0);
  EXPECT_EQ(drawn.Pixels(), expected.Pixels());
}

TEST_F(ValueDrawingTest, AZeroTextIsDrawnRightAlignedAfterTheErasedCells) {
  PortCanvas drawn(120, 40), expected(120, 40);
  UseFont(expected);
  int cw = Port().charWidth;
  int lineHeight = Port().lineHeight;
  // The field starts at 10 and is four cells wide, so its right edge is 10 + 4 * cw. Taking off
  // the width of the minus gives the place where right-aligned text begins.
  host::TextOut(expected.dc(), 10 + 4 * cw - Width("-"), 5, "-", 1);
  UseFont(drawn);
  // On a fresh canvas a cell that was never erased would look the same as an erased one. The grey
  // counts as ink until DrawValue paints the background over it.
  drawn.Fill(0x00808080);  // grey, so that erased cells show
  ZeroText() = "-";
  EXPECT_EQ(DrawValue(0, 3, 10, 5), 4 * cw);
  EXPECT_EQ(drawn.InkIn(10, 5, 3 * cw, lineHeight), 0) << "three cells erased to the background";
  int inkDrawn = drawn.InkIn(10 + 3 * cw, 5, cw, lineHeight);
  int inkExpected = expected.InkIn(10 + 3 * cw, 5, cw, lineHeight);
  EXPECT_GT(inkExpected, 0);
  EXPECT_EQ(inkDrawn, inkExpected) << "the minus right-aligned in the fourth cell";
  // Only the fourth cell is compared pixel by pixel. Around the field the drawn canvas is still
  // grey and the expected one is not, so comparing whole canvases would fail.
  for (int x = 10 + 3 * cw; x < 10 + 4 * cw; ++x)
    for (int y = 5; y < 5 + lineHeight; ++y) EXPECT_EQ(drawn.At(x, y), expected.At(x, y)) << x << "," << y;
  ZeroText() = " ";
  // The grey is laid down again so that the second draw has to erase all four cells itself,
  // without help from the first.
  drawn.Fill(0x00808080);
  DrawValue(0, 3, 10, 5);
  EXPECT_EQ(drawn.InkIn(10, 5, 4 * cw, lineHeight), 0) << "the default zero text erases all four cells";
}

TEST_F(ValueDrawingTest, TheAutoWidthCodeStoresThePixelsItDrewAndTheIconCodeDrawsTheIcon) {
  PortCanvas canvas(160, 40);
  UseFont(canvas);
  DrawValue(-123, 65, 0, 0);
  // Code 65 has no fixed field, so the caller learns the width from this result: -123 takes four
  // digit widths and 5 takes one. The second draw must replace the first result, not add to it.
  EXPECT_EQ(AutoWidthResult(), 4 * Port().charWidth);
  DrawValue(5, 65, 0, 0);
  EXPECT_EQ(AutoWidthResult(), Port().charWidth);
  // The observer lambda captures nothing, so it can reach the variable only because that is
  // static. A static keeps its value between runs of the test, hence the separate assignment of 0.
  static int icon = 0;
  icon = 0;
  SmallIconObserver previous = SetSmallIconObserver([](int, int, int n, int) { icon = n; });
  DrawValue(42, 215, 0, 0);
  // The previous observer goes back before the check, so later drawing does not report to this
  // test.
  SetSmallIconObserver(previous);
  EXPECT_EQ(icon, 42);
  // Clears the numbers and the icon drawn above; their ink would otherwise be counted against the
  // two codes that draw nothing.
  canvas.Fill(0x00FFFFFF);
  EXPECT_EQ(DrawValue(5, 255, 0, 0), 0);
  EXPECT_EQ(DrawValue(5, 3000, 0, 0), 0);
  EXPECT_EQ(canvas.InkIn(0, 0, 160, 40), 0) << "codes 255 and above 2047 draw nothing";
}

TEST_F(ValueDrawingTest, ListEntriesAreFittedIntoTheOverrideWidthAndTheFitIsStored) {
  PortCanvas canvas(200, 40);
  UseFont(canvas);
  const StringList* list = ListForCode(450).list;
  ASSERT_NE(list, nullptr);
  ListEntry e = DrawListString(2, 4, *list, 0, 0);
  EXPECT_EQ(std::string(e.text, static_cast<size_t>(e.length)), "UpDn");
  EXPECT_GT(FittedResult(), 0);
  EXPECT_LE(FittedResult(), 4 * Port().charWidth) << "fitted into entry width x digit width";
  // The override is set anew before each draw that uses it, so no check depends on whether the
  // draw before left it in place.
  ListFieldWidth() = 200;
  DrawListString(2, 4, *list, 0, 0);
  EXPECT_EQ(FittedResult(), TextWidthN(4, "UpDn")) << "the whole entry fits the override";
  // The limit is exactly as wide as the first two characters, so the fit has to accept a text that
  // fills the width completely.
  ListFieldWidth() = static_cast<int16_t>(TextWidthN(2, "UpDn"));
  DrawListString(2, 4, *list, 0, 0);
  EXPECT_EQ(FittedResult(), TextWidthN(2, "UpDn")) << "cut to what fits the override";
  ListFieldWidth() = 200;
  // Index 40 lies past the end of the list. The dash text takes the entry's place and goes through
  // the same fitting.
  DrawListString(40, 4, *list, 0, 0);
  EXPECT_EQ(FittedResult(), TextWidthN(4, "----")) << "outside the list: the dash text";
  ListFieldWidth() = 200;
  // Two entries of six characters, the marks included: entry 1 starts at offset 6. The returned
  // entry still holds its mark, but the stored fit covers only the five characters that are drawn.
  StringList menu{"&Cut  Co&py ", 2};
  e = DrawListStringStripped(1, 6, menu, 0, 0);
  EXPECT_EQ(std::string(e.text, static_cast<size_t>(e.length)), "Co&py ");
  EXPECT_EQ(FittedResult(), TextWidthN(5, "Copy "));
}

// ---- the lists ---------------------------------------------------------------------------

TEST_F(ValueDisplayTest, EveryListOfTheTableHoldsItsEntriesAndNoLookupLeavesIt) {
  for (int width = 1; width <= kStringListWidths; ++width) {
    for (int k = 0; k < kStringListsPerWidth; ++k) {
      const StringList* list = StringListAt(width, k);
      // Not all slots of the table are filled; an empty one answers null and is passed over.
      if (!list) continue;
      SCOPED_TRACE(::testing::Message() << "width " << width << " list " << k);
      const char* text = list->text.Get();
      ASSERT_NE(text, nullptr);
      // A zero-separated list begins with a zero byte, so strlen would report 0 for it. Only
      // fixed-width lists can be checked by total length, which must be count times width.
      if (text[0] != 0) {
        EXPECT_EQ(std::strlen(text), static_cast<size_t>(list->count * width)) << "fixed-width entries";
      }
      const int16_t outside[] = {-1, static_cast<int16_t>(list->count), INT16_MAX};
      for (int16_t index : outside) {
        // GetListString can lower the width it is given, so each lookup gets its own copy and the
        // loop variable stays intact.
        int w = width;
        EXPECT_EQ(GetListString(index, &w, *list), nullptr) << index;
      }
    }
  }
  EXPECT_EQ(StringListAt(2, 5), nullptr);
  // StringListAt does not wrap widths as the list codes do: width 17 answers null here, while code
  // 1282 ends up at width 1.
  EXPECT_EQ(StringListAt(17, 0), nullptr);
}

TEST_F(ValueDisplayTest, GetListStringBoundsBothListForms) {
  Text fixed("ABCDEF");
  int w = 2;
  // Entry 2 of width 2 starts at offset 4. The pointer leads into the list text itself, so it is
  // the width and not a zero that ends an entry in general; here the last entry happens to end
  // with the text.
  EXPECT_STREQ(GetListString(2, &w, fixed, 3), "EF");
  EXPECT_EQ(GetListString(3, &w, fixed, 3), nullptr) << "past the count";
  Text shortText("ABCD");
  // The count promises three entries but the text holds only two. Offset 4 is already the end of
  // the text, so the count alone is not enough as a bound.
  EXPECT_EQ(GetListString(2, &w, shortText, 3), nullptr) << "past the text";
  // The zero at the front tells this form from fixed-width entries. The literal adds its own
  // terminator after the written one, so the list ends in two zeros.
  static const char zeroSeparated[] = "\0one\0three\0";
  Text zs(zeroSeparated);
  // The width is both input and output. It was 2 for the fixed list and is lowered to 3 by the
  // next lookup, so it is set to 4 before each one.
  w = 4;
  EXPECT_STREQ(GetListString(0, &w, zs, 2), "one");
  EXPECT_EQ(w, 3) << "lowered to the entry's length";
  w = 4;
  EXPECT_STREQ(GetListString(1, &w, zs, 2), "three");
  EXPECT_EQ(w, 4) << "a longer entry leaves the width";
  EXPECT_EQ(GetListString(2, &w, zs, 2), nullptr);
  EXPECT_EQ(TextLength(Text(MakeTextID('G', "u3"))), 6);
  EXPECT_EQ(TextLength(static_cast<const char*>(nullptr)), 0);
}

TEST_F(ValueDisplayTest, CopyListEntryCopiesTheEntryOrTheDashText) {
  struct Case {
    int16_t index;
    int code;
    int capacity;
    const char* text;
  } cases[] = {
      {1, 449, 16, "Up"}, {9, 449, 16, "----"}, {3, 450, 16, "Auto"},
      {0, 300, 16, "-"},  {0, 1280, 16, "-"},   {1, 449, 2, "U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " of " << c.code);
    char buffer[16];
    // The filler makes a missing terminator visible: the comparison would run on into the x
    // characters.
    std::memset(buffer, 'x', sizeof buffer);
    // The capacity includes the terminating zero, so a capacity of 2 leaves room for only the U of
    // Up, and the returned length counts what was copied. Codes 300 and 1280 yield one dash here,
    // while an index outside list 449 yields four, the width of its entries.
    int n = CopyListEntry(c.index, c.code, buffer, c.capacity);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
  }
}

// The compiled bytes of a TEXT resource (empty when missing).
std::string_view Compiled(int id) {
  host::HRSRC found = host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::ResName::Name("TEXT"));
  if (!found) return {};
  const uint8_t* bytes = host::LockResource(host::LoadResource(0, found));
  // The view refers to the resource's own bytes and copies nothing; EntryOf makes a string of the
  // one line that is needed.
  return std::string_view(reinterpret_cast<const char*>(bytes), host::SizeofResource(0, found));
}

// The text of a key in a compiled table ("Kk:text" lines ended by CR LF).
std::string EntryOf(std::string_view table, TextID id) {
  // The key is three characters with its colon, the same three that are cut off when a line
  // matches. Keys are looked for at line starts only, so the same characters inside a text do not
  // count.
  std::string key{static_cast<char>(TextIDKey1(id)), static_cast<char>(TextIDKey2(id)), ':'};
  for (size_t at = 0; at < table.size();) {
    size_t end = table.find("\r\n", at);
    // The last line may lack its CR LF and then runs to the end of the table. The step of two
    // afterwards goes past the end, which finishes the loop.
    if (end == std::string_view::npos) end = table.size();
    std::string_view line = table.substr(at, end - at);
    if (line.starts_with(key)) return std::string(line.substr(3));
    at = end + 2;
  }
  return "(missing)";
}

TEST_F(ValueDisplayTest, EveryLanguageHoldsTheListTextsInTheirShape) {
  int count = 0;
  const TextListUse* uses = TextListUses(&count);
  ASSERT_GT(count, 0);
  for (int language : {2, 3, 5, 6, 7}) {
    for (int i = 0; i < count; ++i) {
      const TextListUse& use = uses[i];
      // Each language has its own set of tables, a hundred resource numbers apart, with the letter
      // of the TextID choosing the table within the set.
      std::string text = EntryOf(Compiled(language * 100 + TextIDLetter(use.id)), use.id);
      SCOPED_TRACE(::testing::Message() << "language " << language << " key " << static_cast<char>(TextIDKey1(use.id))
                                        << static_cast<char>(TextIDKey2(use.id)) << ": " << text);
      if (use.zeroSeparated) {
        // Stops the test here when the text is empty, because the next check reads its first
        // character.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], '\x0B') << "a zero-separated list";
        int entries = 0;
        for (char c : text) entries += c == '\x0B';
        // A separator stands before each entry, the first included, so the number of separators
        // equals the number of entries.
        EXPECT_EQ(entries, use.count);
      } else {
        // Entries are found by index times width. One blank too few in a translation would shift
        // all the entries after it, and the total length reveals that.
        EXPECT_EQ(text.size(), static_cast<size_t>(use.width * use.count)) << "fixed-width entries";
      }
    }
  }
}

// ---- hot keys, matching and comparing ------------------------------------------------------

TEST_F(ValueDisplayTest, StripHotkeyDropsMarksAndHotKeySuffixes) {
  // A doubled mark leaves one, and a bracketed suffix such as (&O) goes as a whole while the blank
  // before it stays. The limit counts the terminating zero: 3 leaves Al. Text after a bar is not
  // copied, and the returned pointer leads to it. With '_' as the mark, (a&b) is ordinary text.
  struct Case {
    const char* text;
    char marker;
    int limit;
    const char* out;
    const char* rest;  // what follows the returned position
  } cases[] = {
      {"&Open", '&', 32, "Open", ""},
      {"Save && Quit|F2", '&', 32, "Save & Quit", "F2"},
      {"Open (&O)", '&', 32, "Open ", ""},
      {"Alpha", '&', 3, "Al", ""},
      {"_File_|x", '_', 32, "File", "x"},
      {"(a&b)", '_', 32, "(a&b)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[32];
    const char* rest = StripHotkey(out, c.text, c.marker, c.limit);
    EXPECT_STREQ(out, c.out);
    EXPECT_STREQ(rest, c.rest);
  }
}

TEST_F(ValueDisplayTest, CountMatchingCharsFoldsCaseBlanksAndDigits) {
  // The count is of matching characters within the first n of the entry: auto against Auto with n
  // = 2 gives 2. A hard space equals a blank, and accented letters fold too. One entry is written
  // as two adjacent literals because the B would otherwise be read as another digit of the \xA0
  // escape.
  struct Case {
    const char* typed;
    const char* entry;
    int n;
    int count;
  } cases[] = {
      {"up", " Up ", 4, 2},  {"up", "Down", 4, 0},    {"1 2", "1/2 ", 4, 2},
      {"xyz", "Auto", 4, 0}, {"a b", "A\xA0" "B", 3, 3}, {"auto", "Auto", 2, 2},
      {"", "Auto", 4, 0},    {"\xC9t\xE9", "\xE9T\xC9", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << " / " << c.entry);
    EXPECT_EQ(CountMatchingChars(c.typed, c.entry, c.n), c.count);
  }
}

TEST_F(ValueDisplayTest, BestListItemMatchTakesTheFirstBestEntry) {
  ValueItem fixed{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 6, .format = 450}};
  ValueItem zero{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 3, .format = 449}};
  // Its minimum lies above its maximum, so there is no entry to try, although the list behind the
  // format does contain a match.
  ValueItem empty{.head = {.item = {kKindNumber}, .minimum = 4, .maximum = 3, .format = 450}};
  // The maximum reaches far beyond the list, so the search has to end with the list and not with
  // the item's range.
  ValueItem past{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 100000, .format = 450}};
  struct Case {
    const char* typed;
    ValueItem* item;
    int32_t index;
  } cases[] = {
      {"up", &fixed, 0},    // " Up " and "UpDn" both count two: the first wins
      {"dn", &fixed, 1},    {"rand", &fixed, 5},  {"zzz", &fixed, NO_VALUE},
      {"hid", &zero, 3},    {"up", &empty, NO_VALUE}, {"all", &past, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(BestListItemMatch(c.typed, c.item->spec()), c.index);
  }
  int length = 0;
  EXPECT_STREQ(ListEntryText(zero.spec(), 1, &length), "Up");
  EXPECT_EQ(length, 2);
  // Index 4 is outside both the item's range and list 449, so no text comes back.
  EXPECT_EQ(ListEntryText(zero.spec(), 4, &length), nullptr);
  ValueItem plain{.head = {.item = {kKindNumber}, .maximum = 9, .format = 3}};
  EXPECT_EQ(ListEntryText(plain.spec(), 0, &length), nullptr) << "no list code";
}

TEST_F(ValueDisplayTest, CompareNoCaseAndTheRangeTest) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int result;
    // Tells whether a text ended before n characters were compared. abc and abd with n = 2 are
    // equal without an end being reached, while ab and AB with n = 5 are equal because both ended.
    bool ended;
  } cases[] = {
      {"abc", "ABD", 3, -1, false}, {"abd", "abc", 3, 1, false}, {"ab", "AB", 5, 0, true},
      {"abc", "abd", 2, 0, false},  {"ab", "abc", 5, -1, true},  {"\xC4" "x", "\xE4" "X", 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(CompareNoCase(c.a, c.b, c.n), c.result);
    // The flag is shared and describes the last comparison, so it is read before another one is
    // made.
    EXPECT_EQ(TextEndedInCompare(), c.ended);
  }
  EXPECT_TRUE(TextInRangeNoCase("m", "a", "z", 1));
  // An empty upper text means no upper limit. The two checks after this one show that both limits
  // are exclusive: a and z are not inside a to z.
  EXPECT_TRUE(TextInRangeNoCase("m", "a", "", 1));
  EXPECT_FALSE(TextInRangeNoCase("a", "a", "z", 1));
  EXPECT_FALSE(TextInRangeNoCase("z", "a", "z", 1));
}

TEST_F(ValueDisplayTest, ParseNextNumberAndIndexContinueAtTheCursor) {
  RelativeParse() = false;
  ParseCursor() = "12/34";
  EXPECT_EQ(ParseNextNumber(), 12);
  EXPECT_STREQ(ParseCursor(), "/34");
  // Parsing stops at the first character that is not part of the number and leaves it there, so
  // the caller has to step over the separator.
  ++ParseCursor();
  // Indexes are shown from 1 and stored from 0, so 34 becomes 33. A typed 0 stays 0 further down
  // and does not turn into -1.
  EXPECT_EQ(ParseNextIndex(), 33) << "typed from 1";
  ParseCursor() = "0";
  EXPECT_EQ(ParseNextIndex(), 0);
  RelativeParse() = true;  // the entry completion sets it for a text after a leading sign
  ParseCursor() = "3";
  EXPECT_EQ(ParseNextIndex(), 3) << "a relative entry stays as typed";
  // The reset in ValueDisplayTest does not cover this flag, so the test clears it itself.
  RelativeParse() = false;
}

}  // namespace
}  // namespace orvandel
