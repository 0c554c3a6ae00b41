// Positions and lengths as fields show and take them: the texts against
// values across signature changes, typed text back to the same value, and
// the mouse and relative changes of the position and length types.
#include "forms/positions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/value_display.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "song/tempo_map.h"
#include "tests/forms/form_test_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Bar;
using testing::kBeat;

// One tick in a packed position. The low eight bits are left free because an event cell keeps its
// status byte there, so 500 ticks are added to a position as 500 * 256.
constexpr int32_t kTick = 256;

// Turns the hard spaces of the formatted text into plain blanks, so that the expected texts can be
// written as ordinary literals.
std::string Blanked(const char* text) {
  std::string s(text);
  // The cast matters where char is signed: a byte above 127 would be negative there and could not
  // equal a positive constant.
  for (char& c : s)
    if (static_cast<unsigned char>(c) == kHardSpace) c = ' ';
  return s;
}
// Passes cell 0, so the text comes from the position argument alone. The continuation and Launch
// cell test does the reverse and lets the cell decide.
std::string PositionString(int32_t position) {
  char text[32];
  FormatPosition(text, 0, position);
  return Blanked(text);
}
// The text depends on more than the argument: bars and beats are counted on the grid that the last
// position split left behind. Split a position in a known bar before relying on the result.
std::string LengthString(int32_t ticks) {
  char text[32];
  FormatLength(text, ticks);
  return Blanked(text);
}

// Runs each test on a fresh song with one 16-byte cell in the host address space, which stands for
// the field's data. The parser, walk context, field values and drawing port are shared by the
// whole program, so they are reset before each test.
class PositionsTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first because the division taken over below is read from its song.
    EventSongFixture::SetUp();
    ResetValueParserForTesting();
    ResetWalkContextForTesting();
    ResetFieldValuesForTesting();
    ResetDrawingPortForTesting();
    // MakeCurrent turns digit columns into pixels with this width, so a fixed value keeps the
    // mouse tests independent of any font.
    Port().charWidth = 8;
    // The division shown is taken from this test's song, as a song made
    // current takes it: not the one an earlier test left.
    SetDivisionTicks();
    // Time codes padded with zeros, as a new program shows them: not with
    // the blanks an earlier test's display options left.
    Preferences().SetTimecodeBlankFill(false);
    cell_ = host::SpaceAlloc(16, true);
    ASSERT_NE(cell_, 0u);
  }
  void TearDown() override {
    host::SpaceFree(cell_);
    ResetValueParserForTesting();
    ResetWalkContextForTesting();
    EventSongFixture::TearDown();
  }
  // Makes the type the current field over the cell, the mouse in column
  // `column` (in digit cells from the field's left edge).
  void MakeCurrent(CustomValueType* type, int column = 0) {
    WalkContext& w = Walk();
    w.currentItem = type->spec();
    w.fieldData = host::HostPtr(cell_);
    w.x = 100;
    w.y = 10;
    w.w = 16 * Port().charWidth;
    w.h = 16;
    // The mouse is put one pixel inside the column rather than on its edge. Column 5 with cells 8
    // wide gives 100 + 40 + 1 = 141.
    Input().mouseX = static_cast<int16_t>(100 + column * Port().charWidth + 1);
  }
  host::Addr32 cell_ = 0;
};

TEST_F(PositionsTest, PositionsShowBarBeatDivisionAndTickFromOne) {
  // The denominator is given as a power of two, so 3, 2 means 3/4.
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 0, 0, false), 0u);
  const int32_t bar4 = Bar(3) + 3 * kBeat;  // bar 3 is 3/4
  struct Case {
    int32_t position;
    const char* text;
  };
  // Every part counts from one. 500 ticks are two divisions of 240 and 20 more, hence division 3,
  // tick 21; 959 ticks are three divisions and 239, hence division 4, tick 240. One beat before
  // bar 1 is beat 4 of bar 0.
  const Case cases[] = {
      {kPositionBar1, "   1  1  1   1"},
      {kPositionBar1 + 500 * kTick, "   1  1  3  21"},
      {kPositionBar1 + 959 * kTick, "   1  1  4 240"},
      {Bar(2) + 2 * kBeat, "   2  3  1   1"},
      {Bar(3), "   3  1  1   1"},
      {Bar(3) + 2 * kBeat + 239 * kTick, "   3  3  1 240"},
      {bar4, "   4  1  1   1"},
      {bar4 + 3 * kBeat, "   5  1  1   1"},
      {kPositionBar1 - kBeat, "   0  4  1   1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.position);
    EXPECT_EQ(PositionString(c.position), c.text);
  }
  // SplitPosition returns the bar number and leaves the details in LastSplitPosition, which
  // therefore has to be read before another split replaces them. On a bar line the ticks are a
  // whole multiple of the bar's length.
  EXPECT_EQ(SplitPosition(bar4, 0), 4);
  EXPECT_EQ(LastSplitPosition().numerator, 3);
  EXPECT_EQ(LastSplitPosition().ticks % LastSplitPosition().barTicks, 0);
}

TEST_F(PositionsTest, TheDivisionIsLeftBlankWhenItIsNotShorterThanTheBeat) {
  SongHeaderRef(song).SetDivision(3);  // 960 ticks, a quarter note
  EXPECT_EQ(SetDivisionTicks(), 960);
  // With divisions as long as the beat, their column stays blank and the ticks run through the
  // whole beat. Five ticks past beat 2 show as tick 6 in a position, but as 5 in the length below,
  // which counts from zero.
  EXPECT_EQ(PositionString(kPositionBar1 + kBeat + 5 * kTick), "   1  2      6");
  EXPECT_EQ(LengthString(960 + 5), "   _  1      5");
  SongHeaderRef(song).SetDivision(7);
  EXPECT_EQ(SetDivisionTicks(), 240);
}

TEST_F(PositionsTest, AContinuationAndALaunchCellShowTheirOwnForms) {
  // Bit 31 marks a continuation cell. Its position bits are ignored and a fixed word is shown in
  // place of numbers.
  SetCellWord(cell_, 0x80000000u | 0x1234);
  char text[32];
  FormatPosition(text, cell_, 0);
  EXPECT_STREQ(text, " Extension   ");
  // A Launch cell counts from the song start (bar 1 shown for it).
  SongHeaderRef(song).SetStartOffset(0x870000);
  SetCellWord(cell_, 0x870000u | 0x20);
  FormatPosition(text, cell_, 0);
  EXPECT_EQ(Blanked(text), "   1  1  1   1");
}

TEST_F(PositionsTest, LengthsCountFromZeroWithMarksForLeadingZeros) {
  struct Case {
    int32_t ticks;
    const char* text;
  };
  // Only zeros in front of the first non-zero part become marks: 240 ticks show a plain 0 for the
  // ticks after the division. The tick column keeps its digit even for a length of zero, and -1
  // stands for no length at all.
  const Case cases[] = {
      {0, "   _  _  _   0"},
      {5, "   _  _  _   5"},
      {240, "   _  _  1   0"},
      {960, "   _  1  0   0"},
      {3840, "   1  0  0   0"},
      {3840 + 960 + 240 + 5, "   1  1  1   5"},
      {-1, " without len. "},
  };
  // Lengths count on the grid of the last position split: this song's at
  // bar 1, not the one an earlier test left.
  SplitPosition(kPositionBar1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(LengthString(c.ticks), c.text);
  }
}

TEST_F(PositionsTest, TypedLengthsInFixedAndFreeForm) {
  struct Case {
    const char* typed;
    bool freeForm;
    uint8_t division;  // the song's display-division index
    int64_t ticks;
  };
  // In fixed form the numbers fill bar, beat, division and tick from the left. In free form they
  // are aligned to the right, so the last one is ticks and the meaning of the others depends on
  // whether divisions are shown. "1 2 3" is 960 + 480 + 3 = 1443 with divisions, but 3840 + 1920 +
  // 3 = 5763 without. Blank text gives zero.
  const Case cases[] = {
      {"1 0 0 0", false, 7, 3840},
      {"0 2 1 7", false, 7, 2 * 960 + 240 + 7},
      {"5", true, 7, 5},
      {"2 0", true, 3, 2 * 960},  // divisions hidden: beats and ticks
      {"2 0", true, 7, 2 * 240},  // divisions shown: divisions and ticks
      {"1 2 3", true, 3, 3840 + 2 * 960 + 3},
      {"1 2 3", true, 7, 960 + 2 * 240 + 3},
      {"1 2 3 4", true, 7, 3840 + 2 * 960 + 3 * 240 + 4},
      {"", true, 7, 0},
      {"   ", false, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.typed << "\" free " << c.freeForm << " division " << int{c.division});
    SongHeaderRef(song).SetDivision(c.division);
    EXPECT_EQ(ParseLength(c.typed, kPositionBar1, c.freeForm), c.ticks);
  }
}

TEST_F(PositionsTest, ShownPositionsAndLengthsParseBackToTheSameValue) {
  // Three 3/4 bars follow from bar 3, nine beats in all, so the 7/8 signature takes over at bar 6.
  // The loop below passes through all three signatures.
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 0, 0, false), 0u);
  ASSERT_NE(AddTimeSignature(0, Bar(3) + 3 * 3 * kBeat, 7, 3, 0, 0, false), 0u);  // 7/8 from bar 6
  for (uint8_t division : {uint8_t{7}, uint8_t{3}}) {
    SongHeaderRef(song).SetDivision(division);
    // The step of 337 shares no factor with 240 or 960, so the samples fall on ever different
    // ticks within the division and the beat.
    for (int32_t ticks = kBar1Ticks; ticks < kBar1Ticks + 12 * 3840; ticks += 337) {
      const std::string shown = PositionString(ticks * kTick);
      // ParsePosition counts from bar 1, while the loop counts from the start of the position
      // range; adding kBar1Ticks brings the two together.
      EXPECT_EQ(ParsePosition(shown.c_str()) + kBar1Ticks, ticks) << shown << " division " << int{division};
    }
    for (int32_t ticks = 0; ticks < 4 * 3840; ticks += 173) {
      const std::string shown = LengthString(ticks);
      EXPECT_EQ(ParseLength(shown.c_str(), kPositionBar1, false), ticks) << shown;
    }
  }
}

TEST_F(PositionsTest, AWindowShowingOneSequenceCountsBarsFromTheSongWithItsViewBit) {
  // A sequence starting two bars into the song, shown in its window.
  const int32_t n = NewSequence();
  ASSERT_GT(n, 0);
  SequenceRef(GetSeqPtr(n)).SetAbsoluteStart(Bar(3) - Bar(1));
  testing::TestEditorWindow window(static_cast<int16_t>(n));
  SetCurrentEditorWindow(window.address());
  struct Case {
    uint8_t viewByte2;
    int32_t shownBar;  // of the position at the song's bar 5
  };
  // With bit 0x08 clear, the sequence's two bars are added and bar 5 shows as 7; with it set, the
  // count stays at 5. The value 0xF7 sets every other bit, which proves that no other one matters.
  for (const Case c : {Case{0x00, 7}, Case{0x08, 5}, Case{0xF7, 7}}) {
    SCOPED_TRACE(int{c.viewByte2});
    window.SetViewByte(2, c.viewByte2);
    EXPECT_EQ(SplitPosition(Bar(5), 0), c.shownBar);
    // Shown and typed back: the same position either way.
    for (int32_t ticks = kBar1Ticks; ticks < kBar1Ticks + 8 * 3840; ticks += 731) {
      const std::string shown = PositionString(ticks * kTick);
      EXPECT_EQ(ParsePosition(shown.c_str()) + kBar1Ticks, ticks) << shown;
    }
  }
  // The window object ends with this function, so it must stop being the current window first.
  SetCurrentEditorWindow(0);
}

TEST_F(PositionsTest, AnEventTimeShownAsATimeCodeTypesBackToTheSamePlace) {
  CustomValueType type = EventTimeType();
  for (int32_t ticks = kBar1Ticks; ticks < kBar1Ticks + 6 * 3840; ticks += 997) {
    SetCellWord(cell_, static_cast<uint32_t>(ticks) << 8 | 0x90);
    MakeCurrent(&type);
    char text[32] = {};
    // The first argument selects the direction: 0 writes the text and returns its length, 1 reads
    // the text in the buffer and returns the value. The second call therefore needs the buffer the
    // first one filled.
    ASSERT_EQ(EventTimeText(0, text, sizeof text), 16);
    const int32_t time = EventTimeText(1, text, sizeof text);
    EXPECT_EQ(time, static_cast<int32_t>(PositionToTime(ticks << 8))) << text;
    // Typed back: the event goes to that time (within the tick the time
    // code's rounding leaves).
    SetCellWord(cell_, static_cast<uint32_t>(kBar1Ticks) << 8 | 0x90);
    ChangeEventTime(kSetAbsolute, time);
    EXPECT_NEAR(static_cast<int32_t>(CellWord(cell_) >> 8), ticks, 1) << text;
    EXPECT_EQ(CellWord(cell_) & 0xFF, 0x90u) << "the status byte stays";
  }
  // A continuation cell shows its own text.
  SetCellWord(cell_, 0x80000000u | static_cast<uint32_t>(Bar(2)) | 0x90);
  MakeCurrent(&type);
  char text[32] = {};
  EXPECT_EQ(EventTimeText(0, text, sizeof text), 16);
}

TEST_F(PositionsTest, AnEventTimeStepMovesTheEventAtLeastOneTickThatWay) {
  CustomValueType type = EventTimeType();
  const int32_t start = kBar1Ticks + 1000;
  struct Case {
    int column;  // digit cells from the left edge: 14 and beyond steps a unit
    int32_t amount;
    int32_t moved;  // at least, in ticks (negative: back)
  };
  // The expected moves are lower bounds, as the number of ticks in a time step depends on the
  // tempo. For steps back the bound is negative, so the comparison turns round. The smallest step
  // must still move the event by a tick, or it would seem stuck.
  for (const Case c : {Case{15, 1, 1}, Case{15, -1, -1}, Case{9, 1, 50}, Case{1, -1, -1000}}) {
    SCOPED_TRACE(c.column);
    SetCellWord(cell_, static_cast<uint32_t>(start) << 8 | 0x90);
    MakeCurrent(&type, c.column);
    EXPECT_EQ(ChangeEventTime(kSetFromPress, c.amount), 1);
    const int32_t now = static_cast<int32_t>(CellWord(cell_) >> 8);
    if (c.moved > 0) {
      EXPECT_GE(now - start, c.moved);
    } else {
      EXPECT_LE(now - start, c.moved);
    }
  }
  SetCellWord(cell_, static_cast<uint32_t>(start) << 8 | 0x90);
  MakeCurrent(&type);
  EXPECT_EQ(ChangeEventTime(kSetRelative, 0), 0) << "a zero step changes nothing";
  EXPECT_EQ(CellWord(cell_) >> 8, static_cast<uint32_t>(start));
}

TEST_F(PositionsTest, TheEndPositionViewIsTheThirdViewByteAndABareLengthIgnoresIt) {
  testing::TestEditorWindow window(-1);
  SetCurrentEditorWindow(window.address());
  // A note at bar 2 of two beats, in a sequence of the song.
  const int32_t n = NewSeqWith({{static_cast<uint32_t>(Bar(2)) | 0x90, 0x3C64},
                                {0x80000000u | static_cast<uint32_t>(2 * kBeat), 0}});
  const host::Addr32 note = EventAt(n, 0);
  ASSERT_NE(note, 0u);
  ASSERT_TRUE(SetEventLength(note, 2 * kBeat));
  CustomValueType type = EventLengthType();
  // The window's view bytes are consulted when the text is made, so the same note can be shown
  // again after a view byte has changed.
  auto shown = [&] {
    Walk().currentItem = type.spec();
    Walk().fieldData = host::HostPtr(note);
    char text[32] = {};
    LengthText(0, text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(shown(), "   _  2  0   0");
  window.SetViewByte(2, 0x40);
  EXPECT_EQ(shown(), "   _  2  0   0") << "the second view byte's bit is another's";
  // With this bit the text is no longer a length but the place where the note ends: bar 2 plus two
  // beats is bar 2, beat 3, counted from one like any position.
  window.SetViewByte(3, 0x40);
  EXPECT_EQ(shown(), "   2  3  1   1") << "the end position";
  // A bare length is a length whatever the view.
  testing::PortCanvas canvas(200, 24);
  // The end position view is still switched on here, which is what makes this a test. The pixels
  // are compared with those of the plain length text, drawn at the same point.
  DrawLengthValue(2 * 960, 2, 2);
  const std::vector<uint32_t> bare = canvas.Pixels();
  // Wipes the first drawing; otherwise its pixels would remain under the second and hide a
  // difference.
  canvas.Fill(0x00FFFFFF);
  char text[32];
  FormatLength(text, 2 * 960);
  DrawTextRun(2, 2, text);
  EXPECT_EQ(bare, canvas.Pixels());
  SetCurrentEditorWindow(0);
}

TEST_F(PositionsTest, PositionsBeforeBar1TypeBackToTheirBar) {
  // Bar 0 and the bars before it are shown as such; "0" is bar 0, not 1.
  EXPECT_EQ(ParsePosition("0") + kBar1Ticks, kBar1Ticks - 3840);
  EXPECT_EQ(ParsePosition("1") + kBar1Ticks, kBar1Ticks);
  // Starts at tick 0, well before bar 1, so that bar 0 and lower bar numbers are covered, and runs
  // one bar past bar 1.
  for (int32_t ticks = 0; ticks < kBar1Ticks + 3840; ticks += 479) {
    const std::string shown = PositionString(ticks * kTick);
    EXPECT_EQ(ParsePosition(shown.c_str()) + kBar1Ticks, ticks) << shown;
  }
}

TEST_F(PositionsTest, TypedPositionsAreHeldWideAndRelativeOnesAreTickCounts) {
  EXPECT_EQ(ParsePosition("3") + kBar1Ticks, (Bar(3) >> 8));
  EXPECT_EQ(ParsePosition("3 2") + kBar1Ticks, (Bar(3) + kBeat) >> 8);
  // The first number is about 1e20, beyond the 9.2e18 a 64-bit integer can hold, so it has to be
  // limited while it is read.
  const int64_t huge = ParsePosition("99999999999999999999 999999999999 99999999 9999999999");
  EXPECT_GT(huge, 0) << "no overflow";
  RelativeParse() = true;
  SetBarBeatGrid(kPositionBar1, -1, 0);
  // Relative text gives amounts, not places, so nothing is taken off for counting from one: "2" is
  // two whole bars, 7680 ticks, and "0 1" is one beat.
  EXPECT_EQ(ParsePosition("2"), 2 * 3840);
  EXPECT_EQ(ParsePosition("0 1"), 960);
  const int64_t back = ParsePosition("-99999999999999 -99999999999 -9999999999 -99999999999");
  EXPECT_LT(back, 0);
  // The bound is about 1.8e13. The typed bars alone, taken at their full value times 3840, would
  // come to about 3.8e17.
  EXPECT_GT(back, -(int64_t{1} << 44)) << "every typed part is held before it is weighted";
  // The flag is shared with every later parse, so it is switched off before the lengths are tried.
  RelativeParse() = false;
  EXPECT_GT(ParseLength("99999999999 99999999999 99999999999 99999999999", kPositionBar1, false), 0);
  EXPECT_LT(ParseLength("99999999999 99999999999 99999999999 99999999999", kPositionBar1, false), int64_t{1} << 44);
}

TEST_F(PositionsTest, MouseStepsOnAPositionMoveByTheColumnAndTheBarBefore) {
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 0, 0, false), 0u);
  const int32_t bar4 = Bar(3) + 3 * kBeat;
  CustomValueType type = EventPositionType();
  struct Case {
    const char* name;
    int32_t from;
    int column;
    int32_t amount;
    int32_t to;
  };
  // The column picks the unit: 0 a bar, 5 a beat, 8 a division, 12 a tick. A step back from a bar
  // line uses the length of the bar being entered, so from bar 4 it is three beats and from bar 3
  // it is four. A hundred bars back from bar 1 would be negative and stops at 0.
  const Case cases[] = {
      {"a bar on", Bar(1), 0, 1, Bar(2)},
      {"into the 3/4 bar", Bar(3), 0, 1, bar4},
      {"back from a bar line takes the bar before", bar4, 0, -1, Bar(3)},
      {"back from bar 3 by a 4/4 bar", Bar(3), 0, -1, Bar(2)},
      {"a beat", Bar(2), 5, 2, Bar(2) + 2 * kBeat},
      {"a division", Bar(2), 8, 1, Bar(2) + 240 * kTick},
      {"a tick", Bar(2), 12, -3, Bar(2) - 3 * kTick},
      {"held at 0", kPositionBar1, 0, -100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCellWord(cell_, static_cast<uint32_t>(c.from) | 0x90);
    MakeCurrent(&type, c.column);
    SetFieldValue(kSetFromPress, c.amount);
    EXPECT_EQ(PositionOfWord(CellWord(cell_)), c.to);
    EXPECT_EQ(CellStatus(cell_), 0x90) << "the status byte stays";
  }
  SetCellWord(cell_, 0x80000000u | static_cast<uint32_t>(Bar(2)) | 0x91);
  MakeCurrent(&type);
  SetFieldValue(kSetRelative, 10);
  // Ten ticks are added as 10 * 256, which leaves the status byte below and the continuation bit
  // above as they were.
  EXPECT_EQ(CellWord(cell_), 0x80000000u | static_cast<uint32_t>(Bar(2) + 10 * kTick) | 0x91) << "bit 31 stays";
  EXPECT_EQ(SetFieldValue(kSetRelative, 0), 0) << "unchanged";
  // The largest possible step must stop at the limit; a plain 32-bit addition would overflow and
  // could carry into bit 31.
  SetFieldValue(kSetRelative, 0x7FFFFFFF);
  EXPECT_EQ(GetCellTicks(nullptr, host::HostPtr(cell_)), kLargestPositionTicks);
}

TEST_F(PositionsTest, LengthChangesStayBetweenOneTickAndTheLongestLength) {
  CustomValueType type = StoredLengthType();
  struct Case {
    const char* name;
    int32_t from;
    uint16_t mode;
    int column;
    int32_t amount;
    int32_t to;
  };
  // A length may not reach zero: typing 0 gives one tick, and 960 less a beat gives one tick as
  // well. The step of zero shows that the limit does not alter a value already in range.
  const Case cases[] = {
      {"0 gives one tick", 960, kSetAbsolute, 0, 0, 1},
      {"relative ticks", 960, kSetRelative, 0, 5, 965},
      {"a bar by the mouse", 960, kSetFromPress, 0, 1, 960 + 3840},
      {"a beat by the mouse", 960, kSetFromPress, 5, -1, 1},
      {"a zero step changes nothing", 960, kSetRelative, 0, 0, 960},
      {"held at the longest", 960, kSetRelative, 0, 0x7FFFFFFF, kLongestLengthTicks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRawValue(nullptr, host::HostPtr(cell_), c.from);
    MakeCurrent(&type, c.column);
    SetFieldValue(c.mode, c.amount);
    EXPECT_EQ(GetRawValue(nullptr, host::HostPtr(cell_)), c.to);
  }
}

TEST_F(PositionsTest, TheTextRoutinesWriteTheShownTextWithBlanks) {
  CustomValueType type = EventPositionType();
  SetCellWord(cell_, static_cast<uint32_t>(Bar(2)) | 0x90);
  MakeCurrent(&type);
  char buffer[21];
  EXPECT_EQ(PositionText(0, buffer, sizeof buffer), kPositionTextLength);
  // Compared without Blanked, since PositionText writes plain blanks where FormatPosition may
  // leave hard spaces.
  EXPECT_STREQ(buffer, "   2  1  1   1");
  // Reading back gives the ticks of the position as the cell stores it, the part before bar 1
  // included, unlike ParsePosition, which counts from bar 1.
  EXPECT_EQ(PositionText(1, buffer, sizeof buffer), Bar(2) >> 8);
  // Six bytes hold five characters and the closing zero, so the text is cut after the bar number
  // and one blank.
  char small[6];
  PositionText(0, small, sizeof small);
  EXPECT_STREQ(small, "   2 ") << "never past the buffer";

  CustomValueType length = StoredLengthType();
  SetRawValue(nullptr, host::HostPtr(cell_), 3840 + 7);
  MakeCurrent(&length);
  EXPECT_EQ(LengthText(0, buffer, sizeof buffer), kPositionTextLength);
  EXPECT_STREQ(buffer, "   1  0  0   7");
  std::strcpy(buffer, "0 1 0 0");
  EXPECT_EQ(LengthText(1, buffer, sizeof buffer), 960);
}

TEST_F(PositionsTest, SignedLengthsShowAndTakeTheirSign) {
  CustomValueType type = SignedLengthType();
  struct Case {
    int32_t ticks;
    const char* text;
  };
  // The sign takes the first column, so the parts stay in the same places for both signs, and zero
  // carries none. The marks for leading zeros must not hide the sign from the parser when -7 is
  // read back.
  const Case cases[] = {
      {3840 + 960 + 240 + 5, "   1  1  1   5"},
      {-(3840 + 960 + 240 + 5), "-  1  1  1   5"},
      {-7, "-  _  _  _   7"},
      {0, "   _  _  _   0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    SetRawValue(nullptr, host::HostPtr(cell_), c.ticks);
    MakeCurrent(&type);
    char buffer[21];
    EXPECT_EQ(SignedLengthText(0, buffer, sizeof buffer), kPositionTextLength);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(SignedLengthText(1, buffer, sizeof buffer), c.ticks) << "typed back";
  }
  SetRawValue(nullptr, host::HostPtr(cell_), -100);
  MakeCurrent(&type, 0);
  SetFieldValue(kSetFromPress, 1);
  // Unlike a stored length, this one may pass through zero: -100 plus a 4/4 bar is 3740. The step
  // after it would reach -1996260 and is held at -999999.
  EXPECT_EQ(GetRawValue(nullptr, host::HostPtr(cell_)), 3840 - 100) << "a bar by the mouse";
  SetFieldValue(kSetRelative, -2000000);
  EXPECT_EQ(GetRawValue(nullptr, host::HostPtr(cell_)), -999999) << "held in the range";
}

TEST_F(PositionsTest, DivisionCountsStepByDivisionsThenTicksAndKeepTheStatusByte) {
  CustomValueType type = DivisionCountType();
  // The count sits above the status byte, as a position does. Column 1 steps by divisions, so 100
  // + 2 * 240 = 580; column 4 steps by ticks, so 580 - 3 = 577.
  SetCellWord(cell_, (100u << 8) | 0x90);
  MakeCurrent(&type, 1);
  SetFieldValue(kSetFromPress, 2);
  EXPECT_EQ(CellWord(cell_), ((100u + 480) << 8) | 0x90) << "two divisions";
  MakeCurrent(&type, 4);
  SetFieldValue(kSetFromPress, -3);
  EXPECT_EQ(CellWord(cell_), ((100u + 477) << 8) | 0x90) << "three ticks back";
}

TEST_F(PositionsTest, TimeUnitsFollowTheSongTempoAndATempoOfZeroDividesByNothing) {
  // The tempo is in ten-thousandths of a beat per minute and the result in ten-thousandths of a
  // second. A beat therefore takes 6000000000 / 1200000 = 5000 units.
  SongHeaderRef(song).SetTempo(1200000);
  EXPECT_EQ(TicksToTimeUnits(960 * 256), 5000) << "a beat at 120 BPM is half a second";
  SongHeaderRef(song).SetTempo(0);
  // A tempo of 0 would be a division by zero. The smallest tempo takes its place: 6000000000 /
  // 12000000 = 500, or 0.05 beats per minute.
  EXPECT_EQ(TicksToTimeUnits(960 * 256), 12000000) << "read as the smallest tempo";
}

}  // namespace
}  // namespace orvandel
