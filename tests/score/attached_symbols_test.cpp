// Symbols attached to notes at zoom steps 3, 5 and 8: their side and place
// from the table's placement codes (close to the notes, off the staff
// lines, outside the staff, the glyph used below), their stacking, the
// entries that must draw nothing (rows outside the table, cells that are
// not symbol cells or lie outside the events), their hit regions and the
// rubber band's rules, and the feedback passes.
#include <gtest/gtest.h>

#include <vector>

#include "score/draw/attached_symbols.h"
#include "score/draw/chord_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/hit_region_clicks.h"
#include "score/layout/current_staff.h"
#include "song/event_cells.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kSymbolNoteEvent = 8;
constexpr int kSymbolChordX = 120;

struct AttachedSpec {
  int number;
  uint8_t kind = 0x85;
  int16_t cellOffset = 0;  // 0: the symbol's own cell behind the note
};

class AttachedSymbolsTest : public DisplayListDrawingTest {
 protected:
  void TearDown() override {
    LoadCurrentStaff(CurrentStaffState{});
    DisplayListDrawingTest::TearDown();
  }
  static void UseStemMode(uint8_t mode) {
    CurrentStaffState st;
    st.stemBeamTuplet = mode;
    LoadCurrentStaff(st);
  }
  // The attribute cell of symbol i: cells 2, 3, ... of the note event.
  Ptr32 Cell(int i) const { return events_ + kSymbolNoteEvent + kEventCellSize * static_cast<uint32_t>(2 + i); }
  // A quarter at position 100 (x 120), automatic stem, with its symbols.
  DisplayObjectRef Chord(int position, bool up, std::vector<AttachedSpec> symbols) {
    write_ = list_;
    uint16_t size = static_cast<uint16_t>(kChordObjectSize + kChordNoteSize + kChordSymbolSize * symbols.size());
    DisplayObjectRef o = Add(kObjectChord, size, 100);
    o.SetNoteCount(1);
    o.SetChordValue(64);
    o.SetStemFlags(static_cast<uint8_t>((up ? kStemUp : 0) | 1));
    o.SetSymbolCount(static_cast<uint8_t>(symbols.size()));
    ChordNoteRef n = o.Note(0);
    n.SetEventOffset(kSymbolNoteEvent);
    n.SetStaffPosition(static_cast<int8_t>(position));
    n.SetHeadKind(2);
    n.SetAccidental(kAccidentalHidden);
    SetCellWord(events_ + kSymbolNoteEvent, 0x00000090u);
    SetCellWord(events_ + kSymbolNoteEvent + kEventCellSize, 0xFFFF1080u);
    for (size_t i = 0; i < symbols.size(); ++i) {
      Ptr32 cell = Cell(static_cast<int>(i));
      SetCellWord(cell, (uint32_t{symbols[i].kind} << 24) | static_cast<uint16_t>(symbols[i].number));
      SetCellData(cell, 0);
      ChordSymbolRef e = o.Symbol(static_cast<int>(i));
      e.SetEventOffset(kSymbolNoteEvent);
      e.SetCellOffset(symbols[i].cellOffset ? symbols[i].cellOffset
                                            : static_cast<int16_t>(kEventCellSize * (2 + i)));
    }
    return o;
  }
  static int NoteY(int p) { return 80 - p * ScoreDraw().space / 2; }
  static int W() { return CurrentStaffMetrics().blackHeadWidth; }
  // The stem's far end of a one-note quarter with an automatic stem.
  static int StemEnd(int p, bool up) {
    int s = ScoreDraw().space, length = ChordStemPixels(1, p, p, 0);
    return up ? std::min(80 + 2 * s, NoteY(p) - length) : std::max(80 + 2 * s, NoteY(p) + length);
  }
  // What the chord without symbols draws, with the glyphs drawn on top.
  std::vector<host::COLORREF> Expected(int position, bool up, std::vector<std::pair<int, int>> places,
                                       std::vector<uint16_t> glyphs) {
    Clear();
    DrawChord(Chord(position, up, {}));
    for (size_t i = 0; i < glyphs.size(); ++i) DrawGlyph(places[i].first, places[i].second, glyphs[i]);
    return Snapshot(kWidth, kHeight);
  }
  std::vector<host::COLORREF> Drawn(int position, bool up, std::vector<AttachedSpec> symbols) {
    Clear();
    DrawChord(Chord(position, up, symbols));
    return Snapshot(kWidth, kHeight);
  }
};

TEST_F(AttachedSymbolsTest, SymbolsStandWhereTheirPlacementCodesPutThem) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    UseStemMode(0);
    // A staccato (row 3, code 0: opposite the stem, close) under a G4 with
    // its stem up: the extent moves half a space down, onto the bottom
    // line, and the dot hangs below it.
    {
      SCOPED_TRACE("staccato below");
      int b = NoteY(-6) + s / 2 + s / 2;
      b = 80 + (b - 80 + s - 1) / s * s;
      EXPECT_EQ(Drawn(-6, true, {{3}}), Expected(-6, true, {{kSymbolChordX, b + s / 2}}, {0x900}));
    }
    // The same over a D5 with its stem down: up to the top line, above it.
    {
      SCOPED_TRACE("staccato above");
      int a = NoteY(-2) - s / 2 - s / 2;
      if (a >= 80 && a <= 80 + 4 * s) a = 80 + (a - 80) / s * s;
      EXPECT_EQ(Drawn(-2, false, {{3}}), Expected(-2, false, {{kSymbolChordX, a - s / 2}}, {0x900}));
    }
    // A fermata (row 0, code 10: above, outside the staff) over the stem.
    {
      SCOPED_TRACE("fermata above");
      int a = std::min(NoteY(-6) - s / 2, StemEnd(-6, true));
      EXPECT_EQ(Drawn(-6, true, {{0}}), Expected(-6, true, {{kSymbolChordX, std::min(80, a) - s / 2}}, {0x800}));
    }
    // In stem mode 2 its code is 11: below the staff, with the next glyph.
    {
      SCOPED_TRACE("fermata below");
      UseStemMode(2);
      int b = NoteY(-6) + s / 2 + s / 2;
      int y = std::max(b, 80 + 4 * s) + 3 * s / 2 + s / 2;
      EXPECT_EQ(Drawn(-6, true, {{0}}), Expected(-6, true, {{kSymbolChordX, y}}, {0x801}));
      UseStemMode(0);
    }
    // Two fermatas stack: the second stands its height and half a space
    // above the first.
    {
      SCOPED_TRACE("stacked");
      int a = NoteY(-6) - s / 2 - s / 2;
      int y1 = std::min(80, a) - s / 2;
      int y2 = std::min(80, y1 - 3 * s / 2) - s / 2;
      EXPECT_EQ(Drawn(-6, false, {{0}, {1}}), Expected(-6, false, {{kSymbolChordX, y1}, {kSymbolChordX, y2}}, {0x800, 0x802}));
    }
  }
}

TEST_F(AttachedSymbolsTest, EntriesOutsideTheTableOrTheEventsDrawNothing) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    std::vector<host::COLORREF> bare = Expected(-6, false, {}, {});
    const std::vector<AttachedSpec> nothing[] = {
        {{36}}, {{-1}}, {{1000}},                      // rows outside the table
        {{0, 0x85, 7}}, {{0, 0x85, 6 * 65}},  // cells outside the note's attributes
    };
    for (const std::vector<AttachedSpec>& symbols : nothing) {
      SCOPED_TRACE(::testing::Message() << "row " << symbols[0].number << " cell " << symbols[0].cellOffset);
      EXPECT_EQ(Drawn(-6, false, symbols), bare);
    }
    // A cell offset of 0 would be the note itself: refused too.
    {
      DisplayObjectRef o = Chord(-6, false, {{0}});
      o.Symbol(0).SetCellOffset(0);
      Clear();
      DrawChord(o);
      EXPECT_EQ(Snapshot(kWidth, kHeight), bare);
    }
    // A cell that is not a symbol cell draws nothing but keeps its place:
    // the symbol after it stands where it would above a first one.
    int a = NoteY(-6) - s / 2 - s / 2;
    int y1 = std::min(80, a) - s / 2;
    int y2 = std::min(80, y1 - 3 * s / 2) - s / 2;
    EXPECT_EQ(Drawn(-6, false, {{0, 0x82}, {1}}), Expected(-6, false, {{kSymbolChordX, y2}}, {0x802}));
  }
}

TEST_F(AttachedSymbolsTest, TheRegionHandsTheCellToClickAttachedSymbolAndTheBandFollowsTheSelection) {
  UseZoomStep(5);
  DisplayObjectRef chord = Chord(-6, true, {{0}});
  {
    ScopedDrawingPass regions(kPassRegions);
    DrawChord(chord);
  }
  ASSERT_EQ(sink_.regions.size(), 2u);
  const RecordedRegion& r = sink_.regions[1];
  EXPECT_EQ(As<RoutineItem>(r.descriptor)->click, &ClickAttachedSymbol);
  EXPECT_EQ(r.data, host::HostPtr(Cell(0)));
  GlyphMetrics m;
  GetGlyphMetrics(0x800, &m);
  EXPECT_EQ(r.w, m.width);
  EXPECT_EQ(r.h, m.height);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  // The band around the symbol only.
  ScoreDraw().band = {r.x - 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1};
  struct Case {
    bool event, cell;
    std::vector<DataPtr> taken;
  };
  DataPtr cell = host::HostPtr(Cell(0)), event = host::HostPtr(events_ + kSymbolNoteEvent);
  const Case cases[] = {
      {false, false, {cell}},
      {false, true, {cell}},
      {true, false, {}},
      {true, true, {cell, event}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " cell " << c.cell);
    SetCellSelected(events_ + kSymbolNoteEvent, c.event);
    host::Store8(Cell(0), 3, c.cell ? 0xC5 : 0x85);
    sink_.band.clear();
    ScopedDrawingPass band(kPassBand);
    DrawChord(chord);
    EXPECT_EQ(sink_.band, c.taken);
  }
}

TEST_F(AttachedSymbolsTest, TheFeedbackPassesDrawOnlySelectedSymbols) {
  int s = UseZoomStep(5);
  DisplayObjectRef chord = Chord(-6, true, {{0}});
  int a = std::min(NoteY(-6) - s / 2, StemEnd(-6, true));
  int y = std::min(80, a) - s / 2;
  Clear();
  DrawGlyph(kSymbolChordX, y, 0x800);
  std::vector<host::COLORREF> symbol = Snapshot(kWidth, kHeight);
  // Pass 4: nothing while neither the note nor the symbol is selected.
  Clear();
  {
    ScopedDrawingPass show(kPassShowFeedback);
    DrawChord(chord);
  }
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  // The symbol's cell selected: the symbol alone.
  host::Store8(Cell(0), 3, 0xC5);
  {
    ScopedDrawingPass show(kPassShowFeedback);
    DrawChord(chord);
  }
  EXPECT_EQ(Snapshot(kWidth, kHeight), symbol);
  // Pass 3 moves the selected notes only: no symbol.
  Clear();
  Select(kSymbolNoteEvent);
  {
    ScopedDrawingPass move(kPassMoveFeedback);
    DrawChord(chord);
  }
  EXPECT_EQ(InkIn(kSymbolChordX - 2 * s, 0, 4 * s, NoteY(-6) - s), 0);
}

TEST(AttachedSymbolTable, RowsAreBoundedAndGiveTheirGlyphs) {
  EXPECT_EQ(AttachedSymbolGlyph(0), 0x800);
  EXPECT_EQ(AttachedSymbolGlyph(24), 0xA0E);
  EXPECT_EQ(AttachedSymbolGlyph(35), 0xA04);
  EXPECT_EQ(AttachedSymbolGlyph(36), 0);
  EXPECT_EQ(AttachedSymbolGlyph(-1), 0);
  ASSERT_NE(AttachedSymbolRowAt(9), nullptr);
  EXPECT_EQ(AttachedSymbolRowAt(9)->placement[1], 2);
  EXPECT_EQ(AttachedSymbolRowAt(34)->height, 2);
  // The priorities are interpretation's stacking order.
  const int priorities[] = {18, 19, 20, 0, 1, 7, 12, 8, 6, 2, 11, 13, 14, 15, 16, 17, 5, 4,
                            12, 18, 19, 20, 21, 21, 9, 22, 22, 22, 22, 22, 22, 22, 22, 10, 3, 2};
  for (int i = 0; i < kAttachedSymbolRows; ++i) EXPECT_EQ(AttachedSymbolRowAt(i)->priority, priorities[i]) << i;
}

}  // namespace
}  // namespace orvandel::testing
