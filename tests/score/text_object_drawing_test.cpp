// Texts and lyrics on a staff: where a text stands (the staff's y, a global
// text's zone on its page, the page alignments of page view, offsets and
// line numbers), the voice and stave rules, the pixels each pass draws in
// the text's own font, and the hit region whose click is TextObjectClick.
#include "score/draw/text_object_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/drawing_primitives.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/notation_object_drawing.h"
#include "score/edit/text_object_edit.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "song/event_text.h"
#include "tests/score/draw/display_list_drawing_support.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kTextEvent = 12;

TEST(TextPlacementTest, ZonesPlaceGlobalTextsOnTheirPage) {
  TextPlacementInput in;
  in.staffY = 300;
  in.objectX = 140;
  in.global = true;
  in.pageView = true;
  in.page = TextPageFrame{true, 30, 50, 630, 850, 20, 24, 40, 36, 70};
  in.lineHeight = 12;
  struct Case {
    int zone, alignment, line, vertical, horizontal;
    bool global, pageView;
    TextPoint want;
  } cases[] = {
      {0, 0, 0, 0, 0, true, true, {140, 300}},          // zone 0: the staff's y and the position's x
      {1, 0, 0, 0, 0, true, true, {140, 50}},           // Top: the printable top
      {2, 0, 0, 0, 0, true, true, {140, 90}},           // Header: + the top margin
      {3, 0, 0, 0, 0, true, true, {140, 160}},          // Side: + the first page's extra space too
      {4, 4, 0, 0, 0, true, true, {(50 + 606) / 2, 814}},  // Footer, centred between the margins
      {5, 0, 0, 0, 0, true, true, {140, 850}},          // the printable bottom
      {4, 3, 0, 0, 0, true, true, {50, 814}},           // the left margin
      {4, 5, 0, 0, 0, true, true, {606, 814}},          // the right margin
      {4, 6, 0, 0, 0, true, true, {30, 814}},           // the page's left edge
      {4, 7, 0, 0, 0, true, true, {630, 814}},          // its right edge
      {2, 1, 0, 0, 0, true, true, {140, 90}},           // 1 centres on the position itself
      {2, 4, 0, 8, -5, true, true, {323, 82}},          // offsets after the place; up is positive
      {0, 0, 2, 0, 0, true, true, {140, 324}},          // each line one text height lower
      {4, 4, 0, 0, 0, false, true, {328, 300}},         // a sequence's text: no zone, the page alignment
      {4, 4, 0, 0, 0, true, false, {140, 814}},         // no page alignment in the linear view
  };
  for (const Case& c : cases) {
    in.global = c.global;
    in.pageView = c.pageView;
    in.vertical = c.vertical;
    in.horizontal = c.horizontal;
    EXPECT_EQ(PlaceTextObject(c.zone, c.alignment, c.line, in), c.want)
        << "zone " << c.zone << " alignment " << c.alignment << " line " << c.line;
  }
  // Without a page a global text stands on its staff.
  in.global = true;
  in.pageView = true;
  in.vertical = in.horizontal = 0;
  in.page.valid = false;
  EXPECT_EQ(PlaceTextObject(4, 4, 0, in), (TextPoint{140, 300}));
}

class TextObjectDrawingTest : public DisplayListDrawingTest {
 protected:
  void SetUp() override {
    DisplayListDrawingTest::SetUp();
    Staff(0, true);
  }
  // The staff being drawn: its voice and whether it begins its stave; its
  // events are the test's cells.
  void Staff(int voice, bool newStave) {
    CurrentStaffState st;
    st.sequence = 4;
    st.firstEvent = events_;
    st.span = CellSpan{events_, events_ + 240};
    st.staffIndex = voice;
    st.staveFlags = newStave ? 0x04 : 0;
    LoadCurrentStaff(st);
  }
  // The text's cells at offset 12 (the voice in the status nibble), an
  // end marker behind them.
  void Put(const TextEventSpec& spec, int voice = 0) {
    std::memset(host::HostPtr(events_), 0, 240);
    std::vector<Cell> cells = TextEventCells(spec);
    cells[0].word |= static_cast<uint32_t>(voice & 0x0F);
    Ptr32 at = events_ + kTextEvent;
    for (const Cell& c : cells) {
      SetCellWord(at, c.word);
      SetCellData(at, c.data);
      at += kEventCellSize;
    }
    SetCellWord(at, 0x7F000000u);
  }
  DisplayObjectRef Text(int32_t position) {
    write_ = list_;
    DisplayObjectRef o = Add(kObjectText, kTextObjectSize, position);
    o.SetEventOffset(kTextEvent);
    return o;
  }
  Ptr32 Event() const { return events_ + kTextEvent; }
  FontDescription FontOf() const {
    char text[128];
    FontDescription font;
    EXPECT_GE(UnpackEventText(CurrentStaff().span, Event(), text, &font), 0);
    return font;
  }
  static int Px(int sixteenths) {
    int64_t d = CurrentStaffMetrics().staffSpace;
    return static_cast<int>(((int64_t{sixteenths} * d * ScoreScale().ppi) >> 10) / 16);
  }
  std::vector<host::COLORREF> Drawn(DisplayObjectRef o, int pass = kPassDraw) {
    Clear();
    ScopedDrawingPass p(pass);
    DrawDisplayObject(o);
    return Snapshot(kWidth, kHeight);
  }
  std::vector<host::COLORREF> TextAt(int x, int y, const char* text, const FontDescription& font) {
    Clear();
    DrawTextWithFont(x, y, text, font);
    return Snapshot(kWidth, kHeight);
  }
  std::vector<host::COLORREF> Blank() {
    Clear();
    return Snapshot(kWidth, kHeight);
  }
};

TEST_F(TextObjectDrawingTest, ATextIsDrawnAtItsPositionInItsOwnFont) {
  struct Case {
    TextEventSpec spec;
    int16_t vertical;
    uint8_t line;
  } cases[] = {
      {{.kind = 60, .text = "Allegro"}, 0, 0},
      {{.kind = 61, .text = "la", .alignment = 1}, 0, 0},                  // a lyric centred
      {{.kind = 60, .text = "dolce", .sizeChange = 6, .horizontal = 24}, 0, 0},
      {{.kind = 60, .text = "Fine", .faceMask = 1, .face = 1}, -40, 0},    // bold, below the staff
      {{.kind = 61, .text = "verse", .alignment = 2}, 0, 2},               // right-aligned, third line
  };
  for (int step : {3, 5}) {
    UseZoomStep(step);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << step << " " << c.spec.text);
      Put(c.spec);
      host::Store16(Event(), 10, static_cast<uint16_t>(c.vertical));
      host::Store8(Event(), 4, c.line);
      const FontDescription font = FontOf();
      const int x = TestX(100) + Px(c.spec.horizontal);
      const int y = 80 - Px(c.vertical) + c.line * font.size;
      std::vector<host::COLORREF> drawn = Drawn(Text(100));
      EXPECT_EQ(drawn, TextAt(x, y, c.spec.text, font));
      EXPECT_NE(drawn, Blank());
    }
  }
}

TEST_F(TextObjectDrawingTest, ATextShowsOnlyOnTheFirstStaffOfItsVoiceALyricOnEveryStaff) {
  struct Case {
    uint8_t kind;
    int eventVoice, staffVoice;
    bool newStave, drawn;
  } cases[] = {
      {60, 0, 0, true, true},   {60, 1, 0, true, false}, {60, 2, 2, true, true},
      {60, 0, 0, false, false}, {61, 1, 0, true, true},  {61, 3, 0, false, true},
  };
  for (const Case& c : cases) {
    Staff(c.staffVoice, c.newStave);
    Put({.kind = c.kind, .text = "ten"}, c.eventVoice);
    EXPECT_EQ(Drawn(Text(60)) != Blank(), c.drawn)
        << int{c.kind} << " voice " << c.eventVoice << " on " << c.staffVoice << " new stave " << c.newStave;
  }
}

TEST_F(TextObjectDrawingTest, DamagedOrForeignEventsDrawNothing) {
  Put({.kind = 60, .text = "ok"});
  SetCellWord(Event() + 2 * kEventCellSize, 0);  // the third header cell is no continuation
  EXPECT_EQ(Drawn(Text(60)), Blank());
  Put({.kind = 62, .text = "no"});
  EXPECT_EQ(Drawn(Text(60)), Blank());
  // The event lies past the staff's events.
  Put({.kind = 60, .text = "ok"});
  CurrentStaffState st = CurrentStaff();
  st.span = CellSpan{events_, events_ + kTextEvent};
  LoadCurrentStaff(st);
  EXPECT_EQ(Drawn(Text(60)), Blank());
}

TEST_F(TextObjectDrawingTest, TheRegionIsTheTextsBoxAndItsClickIsTheTextClick) {
  Put({.kind = 61, .text = "Hal", .alignment = 1});
  const FontDescription font = FontOf();
  TextBounds b;
  MeasureTextAt(TestX(150), 80, "Hal", font, &b);
  std::vector<host::COLORREF> none = Drawn(Text(150), kPassRegions);
  EXPECT_EQ(none, Blank()) << "registering draws nothing";
  ASSERT_EQ(sink_.regions.size(), 1u);
  const RecordedRegion& r = sink_.regions[0];
  EXPECT_EQ(r.descriptor, &TextObjectRegion().item);
  EXPECT_EQ(TextObjectRegion().click, &TextObjectClick);
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{b.left, b.top, b.right - b.left, b.bottom - b.top}));
  EXPECT_EQ(r.data, host::HostPtr(Event()));
  EXPECT_LT(b.left, TestX(150));
  EXPECT_GT(b.right, TestX(150)) << "a centred lyric stands on both sides of its note";
  // The band test: inside a band that holds the box, not in one that cuts it.
  ScoreDraw().band = host::RECT{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
  Drawn(Text(150), kPassBand);
  EXPECT_EQ(sink_.band.size(), 1u);
  ScoreDraw().band = host::RECT{b.left + 2, b.top - 1, b.right + 1, b.bottom + 1};
  Drawn(Text(150), kPassBand);
  EXPECT_EQ(sink_.band.size(), 1u);
}

TEST_F(TextObjectDrawingTest, TheMovePassDrawsTheSelectedTextAtTheOldAndNewOffsets) {
  Put({.kind = 60, .text = "Coda"});
  Select(kTextEvent);
  const FontDescription font = FontOf();
  ScoreDraw().oldOffsets = DragOffsets{0, 0, 0, 0, 0};
  ScoreDraw().newOffsets = DragOffsets{16, -16, 40, 0, 0};
  std::vector<host::COLORREF> drawn = Drawn(Text(100), kPassMoveFeedback);
  Clear();
  DrawTextWithFont(TestX(100), 80, "Coda", font);
  DrawTextWithFont(TestX(140) + Px(16), 80 + Px(16), "Coda", font);
  EXPECT_EQ(drawn, Snapshot(kWidth, kHeight));
  // An offset beyond the line's part leaves only the old place.
  ScoreDraw().newOffsets = DragOffsets{0, 0, 500, 0, 0};
  EXPECT_EQ(Drawn(Text(100), kPassMoveFeedback), TextAt(TestX(100), 80, "Coda", font));
  // Unselected, the feedback passes leave it alone.
  SetCellSelected(Event(), false);
  EXPECT_EQ(Drawn(Text(100), kPassMoveFeedback), Blank());
  EXPECT_EQ(Drawn(Text(100), kPassShowFeedback), Blank());
}

TEST_F(TextObjectDrawingTest, TheHoverPassFramesOnlyTheHoveredText) {
  Put({.kind = 60, .text = "rit."});
  ScoreDraw().hoveredEvent = -1;
  EXPECT_EQ(Drawn(Text(100), kPassHover), Blank());
  ScoreDraw().hoveredEvent = kTextEvent;
  TextBounds b;
  MeasureTextAt(TestX(100), 80, "rit.", FontOf(), &b);
  std::vector<host::COLORREF> framed = Drawn(Text(100), kPassHover);
  EXPECT_NE(framed, Blank());
  Clear();
  XorFrameBox(b.left - 1, b.top - 1, b.right - b.left + 2, b.bottom - b.top + 2);
  EXPECT_EQ(framed, Snapshot(kWidth, kHeight)) << "the frame alone, one pixel outside the box";
}

}  // namespace
}  // namespace orvandel::testing
