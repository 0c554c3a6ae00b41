// Clefs, key and time signatures and bar lines in the score: what each
// draws (compared with the glyphs and lines placed by hand from the
// rules), the widths they answer, the regions they register, the order of
// a line-start group and of a change inside a line, the courtesy options,
// and every bar-line kind at a line start, a line end and inside a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "score/draw/bar_line_drawing.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/thick_lines.h"
#include "score/layout/current_staff.h"
#include "score/model/clef_table.h"
#include "song/event_cell.h"
#include "song/event_edit.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "tests/score/draw/display_list_drawing_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Signatures added by the tests are set four of these apart in the song, so that none falls on the
// position of another.
constexpr int32_t kSignatureTestBar = 0xF0000;

// The fixture joins two kinds of data: a small song whose signature list holds the real events,
// and display objects that point to these events by offset. Most tests draw an object, draw the
// glyphs and lines expected by hand, and compare the two images. Others run the region pass and
// look at what was registered.
class SignatureDrawingTest : public DisplayListDrawingTest {
 protected:
  static constexpr uint32_t kSongBytes = 256 * 1024;
  void SetUp() override {
    DisplayListDrawingTest::SetUp();
    AlertLog::Texts().clear();
    SetAlertObserver(&AlertLog::Observe);
    songHandle_ = NewHandleClear(kSongBytes);
    ASSERT_NE(songHandle_, 0u);
    // The song is used through plain addresses, so the block is locked before its address is taken
    // and stays locked as long as the song is current.
    HLock(songHandle_);
    Ptr32 block = HandleData(songHandle_);
    // The end of the block has to be known before the new song is laid out inside it.
    SongHeaderRef(block).SetBlockEnd(block + kSongBytes - kBlockEndGap);
    SetCurrentSong(block);
    InitNewSongInBlock();
    ASSERT_NE(ItemEventList(kSignatureList, 0), 0u);
    ResetSignatureWalk();
    WorkingFormat().SetNotationOptions(0);
    WorkingFormat().SetClefOption(-2);
    // The staff takes its signature address from the song and so can be loaded only after the song
    // exists. Flag 0x04 gives the stave its own clef and bars; with 0 it acts as a further voice.
    LoadStaff(0x04, 0);
    // The staff space in pixels is the unit for nearly all expected positions, so the tests hold
    // at any staff size the base fixture sets.
    s_ = ScoreDraw().space;
  }
  void TearDown() override {
    // The song is given up before its memory is, so no current song ever points into a disposed
    // block.
    SetCurrentSong(0);
    DisposeHandle(songHandle_);
    SetAlertObserver(nullptr);
    ResetSignatureWalk();
    DisplayListDrawingTest::TearDown();
  }

  // The tests vary just these two flags: 0x04 in the stave flags for a stave that draws its own
  // signatures, and 0x01 in the key flags to hide the key. The height is four spaces, as five
  // lines need.
  void LoadStaff(uint8_t staveFlags, uint8_t keyFlags) {
    CurrentStaffState st;
    st.staveFlags = staveFlags;
    st.keyFlags = keyFlags;
    st.signatureFirst = ItemEventList(kSignatureList, 0);
    st.firstEvent = events_;
    st.lineCount = 5;
    st.extentTop = 0;
    st.extentHeight = 4 * ScoreDraw().space;
    LoadCurrentStaff(st);
  }
  // Display objects name an event by its distance from the start of the signature list.
  // SignatureEventAt turns this back into an address, which stays right if the list as a whole
  // moves.
  int32_t OffsetOf(Ptr32 event) const { return static_cast<int32_t>(event - ItemEventList(kSignatureList, 0)); }
  // A song position of its own for every signature a test adds.
  int32_t NextSongBar() { return kPositionBar1 + kSignatureTestBar * 4 * ++bars_; }
  // A time signature object at a bar of its own (one that repeats the
  // signature in force is removed by the list's normalisation).
  DisplayObjectRef AddTime(int32_t position, int numerator, int code, int flags) {
    // Two positions are in play: the object's place on the line, given by the test, and the
    // event's bar in the song, which is new for each call. The code is the power of two of the
    // lower number: 2 means quarters and 3 eighths.
    const int32_t at = NextSongBar();
    Ptr32 e = AddTimeSignature(0, at, numerator, code, 0, flags, false);
    EXPECT_NE(e, 0u);
    DisplayObjectRef o = Add(kObjectTime, kTimeObjectSize, position);
    o.SetTimeEvent(e ? OffsetOf(e) : -1);
    return o;
  }
  DisplayObjectRef AddKey(int32_t position, int oldKey, int newKey, int xOffset = 0) {
    DisplayObjectRef o = Add(kObjectKey, kKeyObjectSize, position);
    o.SetPreviousKey(static_cast<uint8_t>(oldKey));
    o.SetNewKey(static_cast<uint8_t>(newKey));
    o.SetKeyEvent(-1);
    o.SetXOffset(static_cast<int16_t>(xOffset));
    // The two widths differ so that a test can tell which one was used, the one with cancelling
    // naturals or the one without. Key 7 has no signs, higher numbers add sharps and lower ones
    // flats: 11 is four sharps, 4 is three flats.
    o.SetWidth(100);
    o.SetWidthWithNaturals(200);
    return o;
  }
  // An event of -1 makes this the line's own clef. An offset, such as 0, makes it a clef change,
  // which may be drawn smaller and can be selected.
  DisplayObjectRef AddClef(int32_t position, int row, int32_t event) {
    DisplayObjectRef o = Add(kObjectClef, kClefObjectSize, position);
    o.SetClefNumber(static_cast<uint8_t>(row));
    o.SetClefEvent(event);
    o.SetWidth(static_cast<int16_t>(4 * CurrentStaffMetrics().staffSpace));
    return o;
  }
  DisplayObjectRef AddBar(int32_t position, int kind) {
    const int32_t at = NextSongBar();
    SetBarLineEvent(0, at, kind, false);
    Ptr32 e = 0;
    const Ptr32 first = ItemEventList(kSignatureList, 0);
    const CellSpan span = ListSpan(first);
    // Setting the bar line does not hand back its event, so the list is searched for a bar-line
    // event at the same position. Each bar has a position of its own, which makes the match
    // unambiguous.
    for (Ptr32 c = first; span.Holds(c); c += kEventCellSize)
      if (IsBarLineEvent(c) && PositionOfWord(CellWord(c)) == at) e = c;
    EXPECT_NE(e, 0u);
    DisplayObjectRef o = Add(kObjectBarLine, kBarLineObjectSize, position);
    o.SetBarLineEvent(e ? OffsetOf(e) : -1);
    return o;
  }

  static std::vector<host::COLORREF> Render(const std::function<void()>& draw) {
    // Starting from an empty picture makes two results comparable, whatever was drawn before. It
    // also means that a later call wipes the picture of an earlier one.
    Clear();
    draw();
    return Snapshot(kWidth, kHeight);
  }
  // The ink columns of one pixel row between x0 and x1.
  static std::set<int> InkColumns(int y, int x0, int x1) {
    std::set<int> columns;
    for (int x = x0; x <= x1; ++x)
      if (Ink(x, y)) columns.insert(x);
    return columns;
  }

  Handle songHandle_ = 0;
  int s_ = 0;
  int bars_ = 0;
};

// ---- key signatures ----

TEST_F(SignatureDrawingTest, FourSharpsToTwoDrawTwoNaturalsThenTwoSharpsAtTheTableRows) {
  const int top = ScoreDraw().top;
  int width = 0;
  auto drawn = Render([&] { width = DrawKeySignature(50, top, 2, 11, 9); });
  // Treble rows: sharps from 0 stepping -4 (+7 below -1): F 0, C 3, G -1, D 2.
  auto expected = Render([&] {
    int x = 50 + s_ / 2;
    for (int u : {-1, 2}) {  // the third and fourth sharps cancelled
      // Rows count half staff spaces from the top line, with negative ones above it. With a space
      // of 8, row 3 lies 12 pixels down and row -1 gives (-8 + 1) / 2 = -3. Naturals are one space
      // apart, sharps an eighth more.
      DrawGlyph(x, top + (u * s_ + 1) / 2, kGlyphNatural);
      x += s_;
    }
    x += s_ / 2 + s_ / 2;  // after the naturals and before the sharps
    for (int u : {0, 3}) {
      DrawGlyph(x, top + (u * s_ + 1) / 2, kGlyphSharp);
      x += 9 * s_ / 8;
    }
  });
  EXPECT_EQ(drawn, expected);
  // The sum follows the drawing: half a space in front, two naturals, half a space behind them and
  // half before the sharps, two sharps, and half a space at the end.
  EXPECT_EQ(width, s_ / 2 + 2 * s_ + s_ / 2 + s_ / 2 + 2 * (9 * s_ / 8) + s_ / 2);
}

TEST_F(SignatureDrawingTest, NaturalsRuleFollowsTheFormatOption) {
  // On the same side the signs that drop out are cancelled: 11 to 9 gives 2, and 9 to 11 gives
  // none. Changing between sharps and flats cancels the whole old key, so three flats to three
  // sharps gives 3.
  struct Case {
    int oldKey, newKey, option, naturals;
  } cases[] = {
      {11, 9, 0, 2},    // four sharps to two
      {11, 9, 0x02, 0}, // the option keeps naturals for C major only
      {11, 7, 0x02, 4}, // to C major
      {4, 10, 0, 3},    // three flats to three sharps cancels the flats
      {9, 11, 0, 0},    // more sharps cancel nothing
      {11, 3, 0, 4},    // four sharps to four flats: never more than four
  };
  for (const Case& c : cases) {
    WorkingFormat().SetNotationOptions(static_cast<uint8_t>(c.option));
    EXPECT_EQ(CancellingNaturals(c.oldKey, c.newKey), c.naturals) << c.oldKey << " -> " << c.newKey;
  }
}

TEST_F(SignatureDrawingTest, FlatsStepThroughTheClefRowsOfTheTable) {
  const int top = ScoreDraw().top;
  // Bass clef (row 1): first flat 6, limit 3: Bb 6, Eb 3, Ab 7 (0 passes 3).
  auto drawn = Render([&] { DrawKeySignature(40, top, 1, 7, 4); });
  auto expected = Render([&] {
    int x = 40 + s_ / 2;
    for (int u : {6, 3, 7}) {
      DrawGlyph(x, top + (u * s_ + 1) / 2, kGlyphFlat);
      x += s_;
    }
  });
  EXPECT_EQ(drawn, expected);
  // Rows above 9 have no key signature; nothing is drawn.
  auto none = Render([&] { EXPECT_EQ(DrawKeySignature(40, top, 10, 7, 11), 0); });
  EXPECT_EQ(none, Render([] {}));
}

TEST_F(SignatureDrawingTest, AHiddenKeyDrawsNothingButKeepsItsWidth) {
  DisplayObjectRef key = AddKey(100, 7, 10);
  // Key flag 0x01 hides the key. The layout has reserved its room, so the width is still answered:
  // 200 layout units with naturals and 100 without, both turned into pixels.
  LoadStaff(0x04, 0x01);
  int width = 0;
  auto drawn = Render([&] { width = DrawKeySignatureObject(key, 100, 0, true); });
  EXPECT_EQ(drawn, Render([] {}));
  EXPECT_EQ(width, ScoreLayoutPixels(200));
  EXPECT_EQ(DrawKeySignatureObject(key, 100, 0, false), ScoreLayoutPixels(100));
}

// ---- time signatures ----

TEST_F(SignatureDrawingTest, TwelveEightCentresTwelveOverEight) {
  DisplayObjectRef time = AddTime(100, 12, 3, 0);
  int width = 0;
  auto drawn = Render([&] { width = DrawTimeSignature(time, 100, 0); });
  // A digit takes one and a half spaces. The upper number is two digits wide, so the single 8 is
  // moved in by half a digit, two spaces further down.
  const int c = 3 * s_ / 2;
  const int x = TestX(100) + s_ / 2, y = ScoreDraw().top;
  auto expected = Render([&] {
    DrawGlyph(x, y, kGlyphDigitZero + 1);
    DrawGlyph(x + c, y, kGlyphDigitZero + 2);
    DrawGlyph(x + c / 2, y + 2 * s_, kGlyphDigitZero + 8);
  });
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(width, 2 * c + s_ / 2);
}

TEST_F(SignatureDrawingTest, AHiddenSignatureIsCrossedOutOnScreenAndAbsentInPrint) {
  DisplayObjectRef time = AddTime(100, 3, 2, 0x01);
  const int c = 3 * s_ / 2;
  const int x = TestX(100) + s_ / 2, y = ScoreDraw().top;
  int width = -1;
  auto screen = Render([&] { width = DrawTimeSignature(time, 100, 0); });
  // The hidden signature is still shown on screen but claims no room, so what follows moves up to
  // its place.
  EXPECT_EQ(width, 0);
  auto expected = Render([&] {
    DrawGlyph(x, y, kGlyphDigitZero + 3);
    DrawGlyph(x, y + 2 * s_, kGlyphDigitZero + 4);
    DrawThickLine(x, y, c, 4 * s_, 3);
    // Two thick diagonals cross the digits' box, one digit wide and four spaces high. The second
    // starts at the bottom, which is why its height is negative.
    DrawThickLine(x, y + 4 * s_, c, -4 * s_, 3);
  });
  EXPECT_EQ(screen, expected);
  // The printing switch is shared by all drawing and is set back at once, before the expected
  // picture is made.
  ScoreScale().printing = true;
  auto print = Render([&] { DrawTimeSignature(time, 100, 0); });
  ScoreScale().printing = false;
  EXPECT_EQ(print, Render([] {}));
}

TEST_F(SignatureDrawingTest, SymbolSignaturesDrawCommonAndCutTime) {
  AddTimeSignature(0, NextSongBar(), 3, 2, 0, 0, false);  // so that 4/4 is a change
  DisplayObjectRef common = AddTime(100, 4, 2, 0x02);
  DisplayObjectRef cut = AddTime(100 + 0x100, 2, 1, 0x02);
  const int x = TestX(100) + s_ / 2, y = ScoreDraw().top;
  EXPECT_EQ(Render([&] { DrawTimeSignature(common, 100, 0); }), Render([&] { DrawGlyph(x, y, kGlyphCommonTime); }));
  EXPECT_EQ(Render([&] { DrawTimeSignature(cut, 100, 0); }), Render([&] { DrawGlyph(x, y, kGlyphCutTime); }));
  // A symbol takes as much room as one digit with the half space in front, so it has the width of
  // 3/4.
  EXPECT_EQ(DrawTimeSignature(common, 100, 0), 3 * s_ / 2 + s_ / 2);
  const TimeSignatureFields f = ReadTimeSignature(ListSpan(SignatureEventAt(0)), SignatureEventAt(common.TimeEvent()));
  EXPECT_EQ(f.displayFlags, 0x02) << f.numerator << "/" << f.code;
}

TEST_F(SignatureDrawingTest, TimeSignatureRegionAndSelectedOnlyInPassFour) {
  DisplayObjectRef time = AddTime(100, 3, 2, 0);
  {
    // In this pass drawing only registers places that can be clicked. The inner block ends the
    // pass, so the feedback pass further down starts from the normal state.
    ScopedDrawingPass pass(kPassRegions);
    // The last argument shifts the object by 7 pixels, and the region has to move with it. The
    // region refers to the song's event, not to the display object, so a click leads directly to
    // what is edited.
    DrawTimeSignature(time, 100, 7);
  }
  ASSERT_EQ(sink_.regions.size(), 1u);
  const RecordedRegion& r = sink_.regions[0];
  EXPECT_EQ(r.descriptor, &SignatureHitRegions().time.item);
  EXPECT_EQ(r.x, TestX(100) + 7 + s_ / 2);
  EXPECT_EQ(r.w, 3 * s_ / 2);
  EXPECT_EQ(r.h, 4 * s_);
  EXPECT_EQ(host::ToAddr32(r.data), SignatureEventAt(time.TimeEvent()));
  ScopedDrawingPass pass(kPassShowFeedback);
  SetCellSelected(SignatureEventAt(time.TimeEvent()), false);  // a new signature comes selected
  EXPECT_EQ(Render([&] { DrawTimeSignature(time, 100, 0); }), Render([] {}));
  SetCellSelected(SignatureEventAt(time.TimeEvent()), true);
  EXPECT_NE(Render([&] { DrawTimeSignature(time, 100, 0); }), Render([] {}));
}

TEST_F(SignatureDrawingTest, OffsetsOutsideTheSignatureListReadAsNoEvent) {
  // -6 lies before the list, 3 falls inside the first cell and 60000 is far past the end. Offsets
  // stored in an object are checked against these cases before any event is read.
  EXPECT_EQ(SignatureEventAt(-6), 0u);
  EXPECT_EQ(SignatureEventAt(3), 0u);
  EXPECT_EQ(SignatureEventAt(60000), 0u);
  EXPECT_NE(SignatureEventAt(0), 0u);
}

// ---- clefs ----

TEST_F(SignatureDrawingTest, ClefGlyphsStandOnTheirSignLineWithOctaveMarks) {
  const int top = ScoreDraw().top, head = CurrentStaffMetrics().blackHeadWidth;
  // The sign line counts half spaces from the top line, while the octave mark is given in whole
  // spaces: -2 stands above the staff, 6 and 7 below it. The mark is moved right by the width of a
  // black note head.
  struct Case {
    int row;
    uint16_t glyph;
    int markDy;  // 0 none
  } cases[] = {{2, kGlyphGClef, 0}, {1, kGlyphFClef, 0}, {7, kGlyphCClef, 0},
               {0, kGlyphFClef, 6}, {3, kGlyphGClef, -2}, {4, kGlyphGClef, 7}};
  for (const Case& c : cases) {
    auto drawn = Render([&] { DrawClefGlyph(60, top, s_, c.row); });
    auto expected = Render([&] {
      DrawGlyph(60, top + s_ * ClefTableRow(c.row).signLine / 2, c.glyph);
      if (c.markDy) DrawGlyph(60 + head, top + c.markDy * s_, kGlyphOctaveMark);
    });
    EXPECT_EQ(drawn, expected) << "row " << c.row;
  }
  // Row 19 is the entry for no clef, and the answer 0 says that nothing was drawn.
  EXPECT_EQ(DrawClefGlyph(60, top, s_, 19), 0);  // no clef
}

TEST_F(SignatureDrawingTest, AClefChangeInsideALineIsSmallerAndTheOwnClefIsNot) {
  DisplayObjectRef own = AddClef(0, 2, -1);
  DisplayObjectRef change = AddClef(200, 2, 0);
  // The index is remembered because drawing a smaller clef switches the shared staff metrics. The
  // last check shows that DrawClefObject puts them back, since otherwise all later drawing would
  // shrink.
  const int index = ScoreScale().staffSizeIndex;
  const int top = ScoreDraw().top;
  auto ownDrawn = Render([&] { DrawClefObject(own, 0, 0); });
  EXPECT_EQ(ownDrawn, Render([&] { DrawClefGlyph(TestX(0), top, s_, 2); }));
  auto changeDrawn = Render([&] { DrawClefObject(change, 200, 0); });
  auto small = Render([&] {
    // The fixture's clef option is -2, so the clef is drawn two staff sizes smaller. The top was
    // taken before the switch and stays that of the full-size staff.
    SetStaffSizeMetrics(index - 2);
    DrawClefGlyph(TestX(200), top, CurrentStaffMetrics().pixelSpace, 2);
    SetStaffSizeMetrics(index);
  });
  EXPECT_EQ(changeDrawn, small);
  EXPECT_EQ(ScoreScale().staffSizeIndex, index);
  // Opening a line, or with the format's step 0, it keeps the staff's size.
  EXPECT_EQ(Render([&] { DrawClefObject(change, 200, 0, true); }),
            Render([&] { DrawClefGlyph(TestX(200), top, s_, 2); }));
  WorkingFormat().SetClefOption(0);
  EXPECT_EQ(Render([&] { DrawClefObject(change, 200, 0); }), Render([&] { DrawClefGlyph(TestX(200), top, s_, 2); }));
  // A further voice on a stave draws no clef.
  LoadStaff(0x00, 0);
  EXPECT_EQ(Render([&] { DrawClefObject(own, 0, 0); }), Render([] {}));
}

TEST_F(SignatureDrawingTest, DraggingACClefVerticallyChangesItsRowWithinTheCClefs) {
  // With option 0 the change keeps the staff's size, so the expected clefs need no switch of
  // metrics.
  WorkingFormat().SetClefOption(0);
  DisplayObjectRef change = AddClef(200, 7, 0);
  Select(0);
  const int top = ScoreDraw().top;
  struct Case {
    // Four steps of pitch move the clef by one row, and upward means a smaller row number: 8 leads
    // from 7 to 5, and -4 to 8. Large drags stop at 5 and 9, the ends of the C clefs.
    int pitch, row;
  } cases[] = {{0, 7}, {8, 5}, {-4, 8}, {-40, 9}, {40, 5}};
  for (const Case& c : cases) {
    ScoreDraw().newOffsets = DragOffsets{.pitch = c.pitch};
    ScopedDrawingPass pass(kPassMoveFeedback);
    auto drawn = Render([&] { DrawClefObject(change, 200, 0); });
    // The moved image has already been taken at this point. The expected clef is drawn in the
    // normal pass, so the drag offset has no part in it.
    ScopedDrawingPass draw(kPassDraw);
    EXPECT_EQ(drawn, Render([&] { DrawClefGlyph(TestX(200), top, s_, c.row); })) << c.pitch;
  }
}

// ---- line-start groups ----

TEST_F(SignatureDrawingTest, ALineStartDrawsClefKeyTimeThenTheBarAndMovesTheTieStart) {
  DisplayObjectRef clef = AddClef(0, 2, -1);
  DisplayObjectRef key = AddKey(0, 7, 9);
  DisplayObjectRef time = AddTime(0, 3, 2, 0);
  DisplayObjectRef bar = AddBar(0, kBarBeginRepeat);
  // The walk holds the objects met on the way that have not been drawn yet. DrawLineStartObjects
  // draws from these addresses, so the test fills them in by hand.
  ScoreSignatureWalk().clef = clef.Address();
  ScoreSignatureWalk().key = key.Address();
  ScoreSignatureWalk().time = time.Address();
  ScoreSignatureWalk().bar = bar.Address();
  ScoreDraw().lineStart = 40;
  ScoreDraw().visibleStart = 0;
  // A start value other than 0 shows that the group's width is added to the tie start and does not
  // replace it.
  ScoreSignatureWalk().tieStartX = 5;
  int total = 0;
  {
    ScopedDrawingPass pass(kPassRegions);
    total = DrawLineStartObjects(0, 0x1F);
  }
  const int clefW = ScoreLayoutPixels(clef.Width()), keyW = ScoreLayoutPixels(key.Width());
  // 3/4 is one digit wide plus the half space in front.
  const int timeW = 3 * s_ / 2 + s_ / 2;
  const BarLineMetrics m = CurrentBarLineMetrics();
  // The room of an opening repeat is the width after a bar, the gap, the thick line and one space
  // for the dots.
  const int barW = m.hr + m.gap + m.thick + s_;
  EXPECT_EQ(total, clefW + keyW + timeW + barW);
  EXPECT_EQ(ScoreSignatureWalk().tieStartX, 5 + total);
  // The objects stand at max(line start, visible start) = 40, one after the other.
  std::vector<SpecItem*> order;
  for (const RecordedRegion& r : sink_.regions) order.push_back(r.descriptor);
  SignatureRegionDescriptors& d = SignatureHitRegions();
  EXPECT_EQ(order, (std::vector<SpecItem*>{&d.clef.item, &d.key.item, &d.time.item, &d.bar.item}));
  // The key's region reaches up to 6 pixels to the left of the key to make it easier to hit, but
  // no further than the clef is wide.
  EXPECT_EQ(sink_.regions[1].x, TestX(40) + clefW - std::min(clefW, 6));
  EXPECT_EQ(sink_.regions[2].x, TestX(40) + clefW + keyW + s_ / 2);
  EXPECT_EQ(sink_.regions[3].x, TestX(40) + clefW + keyW + timeW - s_ / 2);
}

TEST_F(SignatureDrawingTest, AChangeInsideALineDrawsTheBarFirstAndCancelsWithNaturals) {
  DisplayObjectRef key = AddKey(100, 11, 9);
  DisplayObjectRef bar = AddBar(100, kBarDouble);
  ScoreSignatureWalk().key = key.Address();
  ScoreSignatureWalk().bar = bar.Address();
  ScoreSignatureWalk().tieStartX = 5;
  int total = 0;
  {
    ScopedDrawingPass pass(kPassRegions);
    // The mask admits just the key and the bar. Inside a line the bar comes first, since the new
    // key belongs to the bar that follows it.
    total = DrawLineStartObjects(100, kLineStartKey | kLineStartBar);
  }
  ASSERT_EQ(sink_.regions.size(), 2u);
  EXPECT_EQ(sink_.regions[0].descriptor, &SignatureHitRegions().bar.item);
  EXPECT_EQ(sink_.regions[1].descriptor, &SignatureHitRegions().key.item);
  const int barW = CurrentBarLineMetrics().hr;
  // Inside a line the old key is cancelled, so the width with naturals counts, 200 and not 100.
  // The double bar adds only its normal width because its second line stands to the left of the
  // position.
  EXPECT_EQ(total, barW + ScoreLayoutPixels(key.WidthWithNaturals()));
  EXPECT_EQ(ScoreSignatureWalk().tieStartX, 5);  // only a line start moves it
}

TEST_F(SignatureDrawingTest, CourtesyOptionsLeaveOutObjectsAtTheVisibleEnd) {
  DisplayObjectRef clef = AddClef(400, 2, 0);
  DisplayObjectRef key = AddKey(400, 7, 9);
  DisplayObjectRef time = AddTime(400, 3, 2, 0);
  ScoreSignatureWalk().clef = clef.Address();
  ScoreSignatureWalk().key = key.Address();
  ScoreSignatureWalk().time = time.Address();
  struct Case {
    uint8_t options;
    std::vector<SpecItem*> drawn;
  };
  SignatureRegionDescriptors& d = SignatureHitRegions();
  // One bit leaves out one kind: 0x10 the clef, 0x04 the key and 0x20 the time signature. 0x34 is
  // all three together.
  const Case cases[] = {{0x00, {&d.clef.item, &d.key.item, &d.time.item}},
                        {0x10, {&d.key.item, &d.time.item}},
                        {0x04, {&d.clef.item, &d.time.item}},
                        {0x20, {&d.clef.item, &d.key.item}},
                        {0x34, {}}};
  for (const Case& c : cases) {
    WorkingFormat().SetNotationOptions(c.options);
    sink_.regions.clear();
    ScopedDrawingPass pass(kPassRegions);
    DrawLineStartObjects(400, 0x07);  // at the visible end (400)
    std::vector<SpecItem*> order;
    for (const RecordedRegion& r : sink_.regions) order.push_back(r.descriptor);
    EXPECT_EQ(order, c.drawn) << int{c.options};
  }
  // Before the visible end the options change nothing.
  WorkingFormat().SetNotationOptions(0x34);
  // The options remain at 0x34, so the three regions found here are due to the position alone.
  sink_.regions.clear();
  ScopedDrawingPass pass(kPassRegions);
  DrawLineStartObjects(300, 0x07);
  EXPECT_EQ(sink_.regions.size(), 3u);
}

TEST_F(SignatureDrawingTest, TheMoveFeedbackErasesTheOldClefImage) {
  WorkingFormat().SetClefOption(0);
  DisplayObjectRef clef = AddClef(100, 2, 0);
  Select(0);
  ScoreSignatureWalk().clef = clef.Address();
  ScoreDraw().oldOffsets = DragOffsets{.x = 32};
  ScoreDraw().newOffsets = DragOffsets{.x = 64};
  // In this mode drawing an image a second time removes it. The feedback relies on this, and the
  // old offsets must therefore match exactly what is on the screen.
  ScoreScale().rasterMode = kGlyphRopXor;
  Clear();
  {
    ScopedDrawingPass pass(kPassMoveFeedback);
    // Show the old image, then move it twice: old erased, new drawn.
    ScoreDraw().newOffsets = DragOffsets{.x = 32};
    // This puts the old image on the screen at 32. The call for the line start then draws once
    // more at 32, which erases it, and once at 64.
    DrawClefObject(clef, 100, 0);
    ScoreDraw().newOffsets = DragOffsets{.x = 64};
    DrawLineStartObjects(100, kLineStartClef);
  }
  auto moved = Snapshot(kWidth, kHeight);
  // The same as the image drawn once at the new offsets.
  Clear();
  {
    ScopedDrawingPass pass(kPassMoveFeedback);
    DrawClefObject(clef, 100, 0);
  }
  // Normal painting has to be back before the empty picture is rendered below. That last
  // comparison rules out that both pictures agreed because nothing was drawn.
  ScoreScale().rasterMode = kGlyphRopPaint;
  EXPECT_EQ(moved, Snapshot(kWidth, kHeight));
  EXPECT_NE(moved, Render([] {}));
}

// ---- bar lines ----

TEST_F(SignatureDrawingTest, EveryBarLineKindAtAStartAnEndAndInsideALine) {
  // The line runs from 100 to 300 within a visible range of 0 to 400. This keeps the line's own
  // ends apart from the edges of the window, which follow other rules.
  ScoreDraw().lineStart = 100;
  ScoreDraw().lineEnd = 300;
  ScoreDraw().visibleStart = 0;
  ScoreDraw().visibleEnd = 400;
  const BarLineMetrics m = CurrentBarLineMetrics();
  const int o = m.gap, t = m.thick, hr = m.hr;
  // The ink runs below count a thin line as one pixel, which holds only below this limit. Should
  // the zoom of the base fixture change, this stops the test before the table fails in confusing
  // ways.
  ASSERT_EQ(m.thin * ScoreScale().ppi < 600, true);  // one-pixel thin lines at this zoom
  const int y = ScoreDraw().top + 1;  // above the repeat dots
  struct Case {
    int kind;
    int32_t at;
    std::set<int> ink;  // relative to the bar's x
  };
  // A run is a first column and a number of columns, so {-3, 2} stands for -3 and -2.
  auto rel = [](std::initializer_list<std::pair<int, int>> runs) {
    std::set<int> all;
    for (auto [from, count] : runs)
      for (int i = 0; i < count; ++i) all.insert(from + i);
    return all;
  };
  // At a line start every kind first draws the plain bar at the line start
  // (x 0 here) and then its own part; at 200 inside; at 300 the line end.
  const Case cases[] = {
      {kBarSingle, 200, rel({{0, 1}})},
      {kBarSingle, 100, rel({{0, 1}})},
      {kBarShort, 100, rel({{0, 1}})},
      {kBarDouble, 200, rel({{-hr - 1 - o, 1}, {0, 1}})},
      {kBarDouble, 100, rel({{0, 1}})},
      {kBarBeginRepeat, 200, rel({{0, t}, {o + t, 1}})},
      {kBarBeginRepeat, 100, rel({{0, t}, {o + t, 1}})},
      {kBarEndRepeat, 200, rel({{-hr - 1 - o - t, 1}, {-t, t}})},
      {kBarEndRepeat, 100, rel({{0, 1}})},
      {kBarEndRepeat, 300, rel({{-hr - 1 - o - t, 1}, {-t, t}})},
      {kBarEndBeginRepeat, 200, rel({{0, t}, {o + t, t}})},
      {kBarEndBeginRepeat, 100, rel({{0, t}, {o + t, 1}})},  // opens the repeat only
      {kBarEndBeginRepeat, 300, rel({{-hr - 1 - o - t, 1}, {-t, t}})},  // closes it only
      {kBarFinal, 200, rel({{-hr - 1 - o - t, 1}, {-t, t}})},
      {kBarFinal, 100, rel({{0, 1}})},
      {kBarFinal, 300, rel({{-hr - 1 - o - t, 1}, {-t, t}})},
      {kBarDashed, 100, rel({{0, 1}})},
  };
  for (const Case& c : cases) {
    // The display list is written from its start again in each round, so the objects of earlier
    // rounds do not fill it up. Those objects must not be used any more.
    write_ = list_;
    DisplayObjectRef bar = AddBar(c.at, c.kind);
    Clear();
    DrawBarLine(bar, c.at, 0);
    const int x = TestX(c.at);
    std::set<int> found;
    // Forty pixels on either side take in the widest bar line. Columns are counted from the bar's
    // position, which makes the table independent of where the bar stands.
    for (int col : InkColumns(y, x - 40, x + 40)) found.insert(col - x);
    std::set<int> expected = c.ink;
    if (c.at == 100) expected.insert(0);  // the plain bar of the line start
    EXPECT_EQ(found, expected) << "kind " << c.kind << " at " << c.at;
  }
}

TEST_F(SignatureDrawingTest, ShortAndDashedBarsInsideALineAndDashedBarsInPrint) {
  DisplayObjectRef shortBar = AddBar(200, kBarShort);
  const int x = TestX(200), top = ScoreDraw().top;
  Clear();
  DrawBarLine(shortBar, 200, 0);
  // The short bar leaves out the first and the last space and runs through the two in the middle,
  // so the points tested lie just inside and just outside these.
  EXPECT_FALSE(Ink(x, top + s_ / 2));
  EXPECT_TRUE(Ink(x, top + s_ + 1));
  EXPECT_TRUE(Ink(x, top + 3 * s_ - 1));
  EXPECT_FALSE(Ink(x, top + 3 * s_ + s_ / 2));
  // The dashed bar takes the short bar's place in the display list. The short bar's picture has
  // been checked by then.
  write_ = list_;
  DisplayObjectRef dashed = AddBar(250, kBarDashed);
  Clear();
  DrawBarLine(dashed, 250, 0);
  int inked = 0;
  for (int yy = top; yy < top + 4 * s_; ++yy) inked += Ink(TestX(250), yy);
  EXPECT_GT(inked, 0);
  EXPECT_LT(inked, 4 * s_);  // a pattern, not a solid line
  // A dashed bar is an aid on the screen and leaves nothing at all on paper.
  ScoreScale().printing = true;
  Clear();
  DrawBarLine(dashed, 250, 0);
  ScoreScale().printing = false;
  EXPECT_EQ(Snapshot(kWidth, kHeight), Render([] {}));
}

TEST_F(SignatureDrawingTest, BarLineWidthsAndRegions) {
  const BarLineMetrics m = CurrentBarLineMetrics();
  ScoreDraw().lineStart = 100;
  ScoreDraw().lineEnd = 300;
  // The position changes the kind that counts for the width. An opening repeat at the visible end
  // is treated as a double bar and needs no room for dots. The bar that closes and opens is as
  // wide as an opening repeat at the line start, and as a closing one at the line end.
  struct Case {
    int kind;
    int32_t at;
    int width;
  } cases[] = {
      {kBarSingle, 200, m.hr},
      {kBarBeginRepeat, 200, m.hr + m.gap + m.thick + s_},
      {kBarBeginRepeat, 400, m.hr},  // at the visible end: a double bar
      {kBarEndBeginRepeat, 200, m.hr + m.gap + 4 * m.thick},
      {kBarEndBeginRepeat, 100, m.hr + m.gap + m.thick + s_},
      {kBarEndBeginRepeat, 300, m.hr},
      {kBarFinal, 200, m.hr},
  };
  for (const Case& c : cases) {
    write_ = list_;
    DisplayObjectRef bar = AddBar(c.at, c.kind);
    sink_.regions.clear();
    ScopedDrawingPass pass(kPassRegions);
    EXPECT_EQ(DrawBarLine(bar, c.at, 0), c.width) << c.kind << " at " << c.at;
    ASSERT_EQ(sink_.regions.size(), 1u);
    const RecordedRegion& r = sink_.regions[0];
    const bool atEnd = c.at == 300 || c.at == 400;
    // The region begins half a space left of the bar. At the line end or the visible end, kinds
    // other than the single bar get one space more, as their lines stand to the left of the
    // position there.
    EXPECT_EQ(r.x, TestX(c.at) - s_ / 2 - (c.kind != kBarSingle && atEnd ? s_ : 0));
    EXPECT_EQ(host::ToAddr32(r.data), SignatureEventAt(bar.BarLineEvent()));
  }
}

TEST_F(SignatureDrawingTest, PlainBarsFollowTheStaveAndTheFormatOptions) {
  DisplayObjectRef plain = Add(kObjectBarNumber, kBarNumberObjectSize, 200);
  const int x = TestX(200), y = ScoreDraw().top + 1;
  // One pixel just below the top line tells whether the bar is there. The picture is cleared each
  // time, so no answer depends on the call before.
  auto draw = [&] {
    Clear();
    DrawPlainBar(plain);
    return Ink(x, y);
  };
  EXPECT_TRUE(draw());
  {
    ScopedDrawingPass pass(kPassRegions);
    EXPECT_FALSE(draw());
  }
  // Option 0x80 turns these plain bars off for the whole score, even on a stave that draws its own
  // lines.
  WorkingFormat().SetNotationOptions(0x80);
  EXPECT_FALSE(draw());
  WorkingFormat().SetNotationOptions(0);
  LoadStaff(0x00, 0);  // a further voice: no own staff lines
  EXPECT_FALSE(draw());
  // View option 0x400 brings the bars back for a stave without lines of its own.
  ScoreDraw().viewOptions = 0x400;
  EXPECT_TRUE(draw());
  // A window of one stave leaves it out at the start of a line that
  // continues nothing.
  ScoreDraw().staffLineCount = 1;
  // The line start is moved onto the bar's position, so that the rule for the beginning of a line
  // applies to it.
  ScoreDraw().lineStart = 200;
  ScoreDraw().firstLinkEmpty = true;
  EXPECT_FALSE(draw());
  ScoreDraw().firstLinkEmpty = false;
  EXPECT_TRUE(draw());
}

TEST_F(SignatureDrawingTest, ABarLineSpansTheSystemWhenTheNextStaffLineCoversIt) {
  Handle lines = NewHandleClear(2 * kStaffLineSize);
  // The drawing state keeps the plain address of these records, so the handle stays locked until
  // that address is cleared at the end of the test.
  HLock(lines);
  const Ptr32 begin = HandleData(lines);
  StaffLineRef::At(begin, 1).SetStart(150);
  StaffLineRef::At(begin, 1).SetEnd(250);
  ScoreDraw().staffLines = begin;
  ScoreDraw().staffLineCount = 2;
  ScoreDraw().staveIndex = 0;
  // This is the index of the staff line below, here the second record, which runs from 150 to 250.
  // Its end does not belong to it: 200 is covered and 250 is not.
  ScoreSignatureWalk().below = 1;
  ScoreSignatureWalk().systemBarTop = ScoreDraw().top;
  // Ten spaces are far more than the four of one staff. Ink eight spaces down can therefore come
  // only from a bar drawn through the system.
  ScoreSignatureWalk().systemBarHeight = 10 * s_;
  EXPECT_TRUE(StaffCoversPosition(200));
  EXPECT_FALSE(StaffCoversPosition(250));
  EXPECT_FALSE(OtherStaffCoversPosition(200));
  DisplayObjectRef bar = AddBar(200, kBarSingle);
  Clear();
  DrawBarLine(bar, 200, 0);
  EXPECT_TRUE(Ink(TestX(200), ScoreDraw().top + 8 * s_));
  write_ = list_;
  // At 260 the line below has already ended, so the bar keeps to its own staff: ink at two spaces,
  // none at eight.
  DisplayObjectRef outside = AddBar(260, kBarSingle);
  Clear();
  DrawBarLine(outside, 260, 0);
  EXPECT_FALSE(Ink(TestX(260), ScoreDraw().top + 8 * s_));
  EXPECT_TRUE(Ink(TestX(260), ScoreDraw().top + 2 * s_));
  ScoreSignatureWalk().below = 7;  // a cursor beyond the list covers nothing
  EXPECT_FALSE(StaffCoversPosition(200));
  // The address is cleared before its memory is disposed of, so that the shared drawing state does
  // not keep pointing into it.
  ScoreDraw().staffLines = 0;
  DisposeHandle(lines);
}

}  // namespace
}  // namespace orvandel::testing
