// The program/bank field: the parts of the program word (bits 14-15 and
// bit 7 kept by every change), the get and set routines by mode, the text
// written and parsed (two numbers, a mark for no bank, one number), and
// the bank names with no bank.
#include "editors/arrange/program_bank_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/value_entry.h"
#include "forms/value_parser.h"
#include "platform/drawing_port.h"

namespace orvandel::testing {
namespace {

TEST(ProgramBankFieldTest, PartsOfTheWordKeepTheBitsOfOthers) {
  EXPECT_EQ(ProgramOfWord(0xC3FF), 0x7F);
  EXPECT_EQ(BankOfWord(0xC3FF), 3) << "bits 14-15 are never read as bank";
  EXPECT_EQ(BankOfWord(0xFF00), 0x3F);
  EXPECT_EQ(WithProgram(0xC380, 5), 0xC385) << "bit 7 belongs to others";
  EXPECT_EQ(WithProgram(0x0000, 300), 127);
  EXPECT_EQ(WithBank(0xC07F, 2), 0xC27F);
  EXPECT_EQ(WithBank(0xC07F, 200), 0xFF7F) << "clamped to what six bits hold";
  EXPECT_EQ(WithBank(0xFF7F, 0), 0xC07F);
}

TEST(ProgramBankFieldTest, GetAndSetWorkOnThePartOfTheMode) {
  uint8_t word[2] = {0x8A, 0xC4};  // program 10 (bit 7 set), bank + 1 = 4, bits 14-15 set
  ProgramBankMode() = ProgramBankPart::Program;
  EXPECT_EQ(GetProgramBank(ProgramBankItem(), word), 10);
  SetProgramBank(ProgramBankItem(), word, 99);
  EXPECT_EQ(word[0], 0x80 | 99);
  EXPECT_EQ(word[1], 0xC4);
  ProgramBankMode() = ProgramBankPart::Bank;
  EXPECT_EQ(GetProgramBank(ProgramBankItem(), word), 4);
  SetProgramBank(ProgramBankItem(), word, 7);
  EXPECT_EQ(word[1], 0xC7);
  EXPECT_EQ(word[0], 0x80 | 99);
  SetProgramBank(ProgramBankItem(), word, -5);
  EXPECT_EQ(word[1], 0xC0) << "no bank";
  ProgramBankMode() = ProgramBankPart::Program;
}

TEST(ProgramBankFieldTest, EntryTextShowsBankMinusOneAndProgram) {
  EXPECT_EQ(ProgramBankEntryText(0x000A), " %  10");
  EXPECT_EQ(ProgramBankEntryText(0x037F), "  2 127");
  EXPECT_EQ(ProgramBankEntryText(0xC100), "  0   0");
  // The blank between the parts keeps a two-digit bank and a three-digit
  // program apart: the typed text reads back as the word it showed.
  EXPECT_EQ(ProgramBankEntryText(0x3F64), " 62 100");
  for (uint16_t word : {0x000A, 0x037F, 0xC100, 0x3F64}) {
    uint16_t parsed = 0;
    ASSERT_TRUE(ParseProgramBankText(ProgramBankEntryText(static_cast<uint16_t>(word)).c_str(), &parsed)) << word;
    EXPECT_EQ(parsed & 0x3F7F, word & 0x3F7F) << "the text reads back as the word " << word;
  }
}

TEST(ProgramBankFieldTest, TypedTextSetsBankAndProgram) {
  struct Case {
    const char* text;
    bool parsed;
    uint16_t word;
  };
  const uint16_t before = 0xC585;  // program 5 with bit 7, bank + 1 = 5, bits 14-15
  const Case cases[] = {
      {"- 10", true, 0xC08A},       // no bank, program 10
      {" % 10", true, 0xC08A},
      {"3 10", true, 0xC48A},       // bank 3 (stored 4), program 10
      {"  \xA0" "3  10", true, 0xC48A},  // leading blanks and hard spaces
      {"10", true, 0xC08A},         // one number: the program, no bank
      {"0 0", true, 0xC180},
      {"", false, before},
      {"-", false, before},
      {"200 300", true, 0xFFFF},    // clamped: bank + 1 to 63, program to 127
  };
  for (const Case& c : cases) {
    uint16_t word = before;
    EXPECT_EQ(ParseProgramBankText(c.text, &word), c.parsed) << c.text;
    EXPECT_EQ(word, c.word) << c.text;
  }
}

TEST(ProgramBankFieldTest, TypedTextIsStoredByTheTextRoutine) {
  uint8_t word[2] = {0x85, 0xC5};  // program 5 (bit 7 set), bank + 1 = 5, bits 14-15
  EnterFieldContext(ProgramBankItem(), word, 0, 0, 120, 16, nullptr);
  char text[16] = "3 10";
  EntryValueApplied() = false;
  EXPECT_EQ(ProgramBankText(1, text, sizeof text), 10);
  EXPECT_TRUE(EntryValueApplied()) << "both parts stored by the routine";
  EXPECT_EQ(word[0], 0x8A);
  EXPECT_EQ(word[1], 0xC4);
  // "- 10" reaches the routine without its '-', as a relative step would.
  char cut[16] = " 10";
  RelativeParse() = true;
  EXPECT_EQ(ProgramBankText(1, cut, sizeof cut), 10);
  RelativeParse() = false;
  EXPECT_EQ(word[1], 0xC0) << "no bank";
  char shown[16] = {};
  EXPECT_EQ(ProgramBankText(0, shown, sizeof shown), kProgramBankTextWidth);
  EXPECT_STREQ(shown, " %  10");
}

TEST(ProgramBankFieldTest, NoBankHasItsOwnName) {
  EXPECT_EQ(BankNameText(0x0005), "  - ");
  EXPECT_EQ(BankNameText(0xC005), "  - ") << "bits 14-15 are no bank";
  EXPECT_EQ(BankNameText(0x0105).size(), 4u) << "fitted into four cells";
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// A press left of two character widths works on the bank, right of them
// on the program; a step then changes that part only.
TEST(ProgramBankFieldTest, ThePressChoosesThePartAndAStepChangesIt) {
  uint8_t word[2] = {0x8A, 0xC3};  // program 10 (bit 7 set), bank + 1 = 3, bits 14-15 set
  const int cw = std::max<int>(Port().charWidth, 1);
  EnterFieldContext(ProgramBankItem(), word, 100, 50, 120, 16, nullptr);
  Input().buttons = 0;
  struct Case {
    int pressX;
    ProgramBankPart part;
    uint8_t low, high;  // the word after a step of +1
  };
  const Case cases[] = {
      {100 + cw, ProgramBankPart::Bank, 0x8A, 0xC4},
      {100 + 3 * cw, ProgramBankPart::Program, 0x8B, 0xC4},
  };
  for (const Case& c : cases) {
    Input().mouseX = static_cast<int16_t>(c.pressX);
    StampMouseDown();  // the initial press, not a held repeat
    ClickProgramBank(kSetFromPress, 0);
    EXPECT_EQ(ProgramBankMode(), c.part) << c.pressX;
    EnterFieldContext(ProgramBankItem(), word, 100, 50, 120, 16, nullptr);
    ClickProgramBank(kSetRelative, 1);
    EXPECT_EQ(word[0], c.low) << c.pressX;
    EXPECT_EQ(word[1], c.high) << c.pressX;
  }
  ProgramBankMode() = ProgramBankPart::Program;
  Input() = InputState{};
}

}  // namespace
}  // namespace orvandel::testing

#include "editors/common/env_object_helpers.h"
#include "engine/patch_names.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// The lists' sizes: the program list in font 0 (23 characters + 8 wide,
// rows a line + 1 high), the bank list 190 wide only for a model with
// voice categories.
TEST(ProgramBankFieldTest, EachPartsListHasItsSize) {
  const FontMetrics font0 = FontMetricsOf(0);
  ASSERT_GT(font0.charWidth, 0);
  struct Case {
    ProgramBankPart part;
    int method;
    int width, rowHeight;
  };
  const Case cases[] = {
      {ProgramBankPart::Program, 0, 23 * font0.charWidth + 8, font0.lineHeight + 1},
      {ProgramBankPart::Program, 12, 23 * font0.charWidth + 8, font0.lineHeight + 1},
      {ProgramBankPart::Bank, 0, 0, 0},
      {ProgramBankPart::Bank, 12, VoiceCategoryName(12, 0) ? 190 : 0, 0},
      {ProgramBankPart::Bank, 14, VoiceCategoryName(14, 0) ? 190 : 0, 0},
  };
  for (const Case& c : cases) {
    const ProgramBankListSize size = ProgramBankListSizeFor(c.part, c.method);
    EXPECT_EQ(size.width, c.width) << c.method;
    EXPECT_EQ(size.rowHeight, c.rowHeight) << c.method;
  }
  EXPECT_TRUE(VoiceCategoryName(12, 0) || VoiceCategoryName(14, 0)) << "a model with categories exists";
}

class ProgramBankWindowTest : public EventSongFixture {
 protected:
  void TearDown() override {
    SetCurrentEditorWindow(0);
    ProgramBankObject() = -1;
    ProgramBankPort() = 0;
    ProgramBankMode() = ProgramBankPart::Program;
    RequestPopupListSize(0, 0);
    Input() = InputState{};
    EventSongFixture::TearDown();
  }
  // An object of a type with a first cable to another (or none).
  static int32_t Make(int type, int number, int cable = -1) {
    Ptr32 slot = AllocEnvironmentObject(type, cable, number, 0);
    EXPECT_NE(slot, 0u);
    if (slot && type == 0) InstrumentPartRef(ListSlotRef(slot).Item()).SetChannel(2);
    return number;
  }
};

// The program part of a press looks the names up on the window's patch
// list device (the sequence's instrument leads to it) and that device's
// port, in font 0; afterwards the font is the field's again and a step
// leaves no list size asked for.
TEST_F(ProgramBankWindowTest, TheProgramPartTakesTheWindowsDeviceAndItsPort) {
  const int32_t device = Make(18, 100);
  EnvObjectRef(GetEnvObject(device)).SetPort(3);
  const int32_t instrument = Make(0, 92, device);
  EnvObjectRef(GetEnvObject(instrument)).SetPort(7);
  const int32_t seq = NewSequence();
  SequenceRef(GetSeqPtr(seq)).SetInstrument(static_cast<int16_t>(instrument));
  TestEditorWindow window(static_cast<int16_t>(seq));
  SetCurrentEditorWindow(window.address());
  SetFontSize(5);
  const int fieldFont = Port().fontSizeIndex;
  uint8_t word[2] = {0x0A, 0x03};  // program 10, bank + 1 = 3
  const int cw = std::max<int>(Port().charWidth, 1);
  struct Case {
    int pressCells;
    ProgramBankPart part;
    int32_t object;  // looked up for
    uint8_t port;
  };
  const Case cases[] = {
      {1, ProgramBankPart::Bank, -1, 0},           // the bank part keeps what was set
      {3, ProgramBankPart::Program, device, 3},
  };
  for (const Case& c : cases) {
    ProgramBankObject() = -1;
    ProgramBankPort() = 0;
    EnterFieldContext(ProgramBankItem(), word, 100, 50, 120, 16, nullptr);
    Input().buttons = 0;
    Input().mouseX = static_cast<int16_t>(100 + c.pressCells * cw);
    StampMouseDown();
    ClickProgramBank(kSetFromPress, 0);
    EXPECT_EQ(ProgramBankMode(), c.part) << c.pressCells;
    EXPECT_EQ(ProgramBankObject(), c.object) << c.pressCells;
    EXPECT_EQ(ProgramBankPort(), c.port) << c.pressCells;
    EXPECT_EQ(Port().fontSizeIndex, fieldFont) << "the field's font again";
    EXPECT_EQ(RequestedPopupListWidth(), 0) << "no list opened: no size left asked for";
    EXPECT_EQ(RequestedPopupListHeight(), 0);
  }
  SetFontSize(0);
}

}  // namespace
}  // namespace orvandel::testing

#include "platform/drawing_primitives.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

class ProgramBankDrawingTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    OpenPortWindow(300, 60, 32);
  }
  void TearDown() override {
    ClosePortWindow();
    SetFontSize(0);
    DrawingTest::TearDown();
  }
  // The ink of the port's pixels in a row band, column by column.
  static std::vector<int> Columns(int y0, int y1) {
    std::vector<int> ink;
    for (int x = 0; x < 300; ++x) {
      int n = 0;
      for (int y = y0; y < y1; ++y) n += Pixel(x, y) != 0x00FFFFFF;
      ink.push_back(n);
    }
    return ink;
  }
};

// In font 0 the field draws the bank's name and the number after it; in
// a larger font it draws the same name in font 0, the number two pixels
// further right, and leaves the field's font as it was.
TEST_F(ProgramBankDrawingTest, AFieldInAnotherFontDrawsInFontZeroWithABand) {
  uint8_t word[2] = {0x2A, 0x00};  // program 42, no bank
  SetFontSize(0);
  const int cw = std::max<int>(Port().charWidth, 1);
  const int numberX = 20 + 4 * cw;
  DrawProgramBank(ProgramBankItem(), 20, 20, word);
  const std::vector<int> plain = Columns(0, 60);
  EraseBox(0, 0, 300, 60);
  SetFontSize(5);
  ASSERT_NE(Port().charWidth, cw) << "font 5 is another size";
  DrawProgramBank(ProgramBankItem(), 20, 20, word);
  EXPECT_EQ(Port().fontSizeIndex, 5) << "the field's font again";
  const std::vector<int> banded = Columns(0, 60);
  int nameInk = 0, numberInk = 0;
  for (int x = 0; x < numberX; ++x) {
    EXPECT_EQ(banded[static_cast<size_t>(x)], plain[static_cast<size_t>(x)]) << "the name in font 0, x " << x;
    nameInk += plain[static_cast<size_t>(x)];
  }
  for (int x = numberX; x + 2 < 300; ++x) {
    EXPECT_EQ(banded[static_cast<size_t>(x + 2)], plain[static_cast<size_t>(x)]) << "the number 2 pixels on, x " << x;
    numberInk += plain[static_cast<size_t>(x)];
  }
  EXPECT_GT(nameInk, 0);
  EXPECT_GT(numberInk, 0);
}

}  // namespace
}  // namespace orvandel::testing
